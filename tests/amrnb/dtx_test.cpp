/*
 * Checks the encoder's discontinuous transmission and the comfort noise that the decoder makes
 * from it. Several tests encode a signal and reduce the frames to one letter each: S for speech, F
 * for the first SID frame, U for an update and - for no data. Others measure the level and tilt of
 * the decoded noise, or drive the SID scheduler by itself.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "streams.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

using ::testing::MatchesRegex;

std::string kindsFor(const Pcm& input, AMRNBMode mode = MR122) {
    return kindsOf(Encoder(mode, true).encode(input));
}

Pcm mix(Pcm a, const Pcm& b) {
    for (size_t n = 0; n < a.size(); ++n) a[n] += b[n];
    return a;
}

/// The share of the energy that neighbouring samples have in common: near 1 for rumble, near 0 for white noise.
double tiltOf(const Pcm& pcm) {
    double shared = 0;
    double energy = 0;
    for (size_t n = 1; n < pcm.size(); ++n) {
        shared += pcm[n] * pcm[n - 1];
        energy += pcm[n] * pcm[n];
    }
    return shared / energy;
}

TEST(AmrNbDtx, SilenceGivesHangoverThenTheSidCadence) {
    const Frames frames = Encoder(MR67, true).encode(Pcm(28 * kSamples));
    // After seven frames of hangover the first SID stands at 7, the first update three frames
    // later at 10, and from there one comes every eight frames, at 18 and 26.
    EXPECT_EQ(kindsOf(frames), "SSSSSSSF--U-------U-------U-");
    // The low three bits of the energy, the type bit, the mode with its top bit first, and the padding.
    EXPECT_EQ(frames[7][5], 0b000'0'011'0);
    EXPECT_EQ(frames[10][5], 0b000'1'011'0);
    EXPECT_THAT(framesOf(Decoder().decode(frames), 18, 10), ::testing::Each(0));
}

TEST(AmrNbDtx, AClickInAPauseEarnsNoNewHangover) {
    const Pcm quiet(20 * kSamples);
    EXPECT_THAT(kindsFor(quiet + noise(40, 3000) + quiet), MatchesRegex("S{7}F[U-]+S{1,3}F--U[U-]+"));
    // 30 frames of noise plus 7 of hangover give at least 37; the click above gets at most 3.
    EXPECT_THAT(kindsFor(quiet + noise(30 * kSamples, 3000) + quiet), MatchesRegex("S{7}F[U-]+S{37,}F--U[U-]+"));
}

TEST(AmrNbDtx, HandoverDebtIsPaidWithExtraUpdates) {
    sid_syncState* state = nullptr;
    ASSERT_EQ(TOLV_AMRNBEncsid_sync_init(&state), 0);
    TOLV_AMRNBEncsid_sync_set_handover_debt(state, 2);
    std::string kinds;
    for (int i = 0; i < 13; ++i) {
        AMRNBTxFrameType type{};
        TOLV_AMRNBEncsid_sync(state, MRDTX, &type);
        kinds += "SFU-"[type];
    }
    // The regular updates fall at 3 and 11, eight apart; the debt of 2 adds those at 4 and 5
    // without moving the next regular one.
    EXPECT_EQ(kinds, "F--UUU-----U-");
    TOLV_AMRNBEncsid_sync_exit(&state);
    EXPECT_EQ(state, nullptr);
}

TEST(AmrNbDtx, SpeechIsNeverDroppedButTheNoiseAroundItIs) {
    const Pcm spoken = Pcm(150 * kSamples) + speech() + Pcm(50 * kSamples);
    for (const int amplitude : {0, 400}) {
        for (const AMRNBMode mode : {MR475, MR102, MR122}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", noise " << amplitude);
            const std::string kinds = kindsFor(mix(spoken, noise(spoken.size(), amplitude)), mode);
            for (size_t i = 0; i < kinds.size(); ++i) {
                // A frame may be coded as anything but speech only where the clean signal, without
                // the added noise, is quiet.
                EXPECT_TRUE(kinds[i] == 'S' || levelDb(framesOf(spoken, i, 1)) < (amplitude == 0 ? -55 : -40)) << i;
            }
            EXPECT_THAT(kinds.substr(130, 20) + kinds.substr(kinds.size() - 20), MatchesRegex("[U-]+"));
        }
    }
}

TEST(AmrNbDtx, ASteadyToneAndMusicAreNeverLearntAsNoise) {
    // Six seconds, or 300 frames: a steady chord with a note that moves three times a second, by
    // 0, 5, 10, 3 semitones and so on above 523 Hz.
    const Pcm music =
        reinterpret<int16_t>(ffmpeg("-f lavfi -i \"aevalsrc='0.05*(sin(2*PI*262*t)+sin(2*PI*330*t)+sin(2*PI*392*t)+"
                                    "sin(2*PI*523*pow(2,mod(floor(3*t)*5,12)/12)*t))':s=8000:d=6\" -f s16le -"));
    for (const AMRNBMode mode : {MR475, MR102, MR122}) {
        EXPECT_EQ(kindsFor(tone(1000, kRate, 300 * kSamples, 300), mode), std::string(300, 'S')) << mode;
        EXPECT_EQ(kindsFor(music, mode), std::string(300, 'S')) << mode;
    }
}

TEST(AmrNbDtx, ComfortNoiseHasTheLevelAndColourOfTheBackground) {
    const Pcm white = noise(160 * kSamples, 100);
    Pcm dull = noise(white.size(), 50);
    // Feeds back the sample already filtered, which puts the tilt near 0.75 where white noise has
    // about 0, far more than the tolerance of 0.15.
    for (size_t n = 1; n < dull.size(); ++n) dull[n] += dull[n - 1] * 3 / 4;

    for (const Pcm& input : {white, dull}) {
        for (const AMRNBMode mode : {MR59, MR122}) {
            SCOPED_TRACE(mode);
            const Frames frames = Encoder(mode, true).encode(input);
            const size_t firstSid = kindsOf(frames).find('F');
            ASSERT_LT(firstSid, 100U);
            const Pcm output = Decoder().decode(frames);
            EXPECT_NEAR(levelDb(framesOf(output, 100, 60)), levelDb(input), 4);
            EXPECT_NEAR(tiltOf(framesOf(output, 100, 60)), tiltOf(input), 0.15);
            // Until the first update the decoder goes by what it heard in the hangover.
            EXPECT_NEAR(levelDb(framesOf(output, firstSid, 3)), levelDb(framesOf(output, firstSid - 5, 5)), 3);
        }
    }
}

TEST(AmrNbDtx, WithoutUpdatesTheNoiseFadesAndStaysSilent) {
    const Bytes sid = storageFrame(MRDTX, {0, 10, 20, 30, 45});
    const Pcm output = Decoder().decode(Frames{sid} + Frames(400, kNoData) + Frames(20, sid));
    // Averages 16 frames. At an eighth of a doubling per frame, windows 16 frames apart differ by
    // two doublings, or 12 dB.
    const auto levelAt = [&](int frame) { return levelDb(framesOf(output, frame, 16)); };
    EXPECT_NEAR(levelAt(34), levelAt(10), 2);
    // An eighth of a doubling per frame.
    EXPECT_NEAR(levelAt(60) - levelAt(76), 12, 2);
    EXPECT_LT(levelDb(framesOf(output, 150, 250)), -70);
    // Frame 0 is a SID, 1 to 400 have no data and 401 to 420 are SIDs again, so this window ends
    // with the last frame.
    EXPECT_NEAR(levelAt(405), levelAt(10), 2);
}

}  // namespace
}  // namespace nuvorel::test
