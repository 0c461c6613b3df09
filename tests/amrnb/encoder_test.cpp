/*
 * Checks the AMR-NB encoder by decoding what it writes and by comparing its bytes. ffmpeg judges
 * speech, while the project's own decoder judges steady tones, which need both sides to round
 * alike. An encoder keeps state across frames, so byte comparisons start from a new encoder or
 * from one that a homing frame has reset. The remaining tests cover the words of the serial
 * format, the return codes and failing allocations; a handle has to be initialised before it can
 * encode.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "streams.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

TEST(AmrNbEncoder, FfmpegHearsTheSpeechBetterAtEachHigherRate) {
    const Pcm input = speech();
    std::vector<double> quality;
    for (const AMRNBMode mode : kModes) {
        SCOPED_TRACE(mode);
        const Frames frames = Encoder(mode).encode(input);
        for (const Bytes& frame : frames) {
            ASSERT_EQ(frame.size(), kStorageSizes[mode]);
            ASSERT_EQ(frame[0], mode * 8 + 4);
        }
        const Pcm output = decodeWithFfmpeg(frames);
        EXPECT_NEAR(levelDb(output), levelDb(input), 2);
        quality.push_back(correlation(input, output));
    }
    // The modes run upward from 0, so a mode serves as index here. That ends with the erase below,
    // which moves the later entries down.
    EXPECT_GT(quality[MR475], 0.975);
    EXPECT_GT(quality[MR795], 0.98);
    EXPECT_GT(quality[MR122], 0.99);
    // MR795 has the pulses of MR74. Its further bits serve the spectrum and the energy rather than the waveform.
    quality.erase(quality.begin() + MR795);
    EXPECT_TRUE(std::is_sorted(quality.begin(), quality.end())) << ::testing::PrintToString(quality);
}

// A tone lives on a faint excitation that a pitch gain near 1 carries along, so any rounding in which the encoder and
// the decoder differ piles up. That rules out ffmpeg as the judge: through it these tones lose 5 to 30 dB.
TEST(AmrNbEncoder, ASteadyToneKeepsItsLevel) {
    for (const AMRNBMode mode : {MR475, MR795, MR122}) {
        for (const int frequency : {200, 440, 880}) {
            SCOPED_TRACE(::testing::Message() << "mode " << mode << ", " << frequency << " Hz");
            const Pcm input = tone(frequency, kRate, 60 * kSamples, 4096);
            const Pcm output = Decoder().decode(Encoder(mode, true).encode(input));
            // Skips the first 20 frames, where the level may still settle, then checks windows of
            // 100 ms up to the end.
            for (size_t first = 20; first < 60; first += 5) {
                EXPECT_NEAR(levelDb(framesOf(output, first, 5)), levelDb(input), 1.5) << first;
            }
        }
    }
}

TEST(AmrNbEncoder, SwitchesModeFromFrameToFrameButKeepsItsDtxSetting) {
    // The 30 silent frames would bring short SID frames if DTX came on. The size check in the loop
    // holds for them too, so the -5 passed with each change is stored but does not switch DTX on.
    const Pcm input = speech() + Pcm(30 * kSamples);
    Encoder encoder(MR122);
    Frames frames;
    for (size_t i = 0; i < input.size() / kSamples; ++i) {
        // The index runs 0, 3, 6, 1, 4, 7, 2, 5, so no two neighbouring frames share a mode.
        const TOLV_AMRNBEncParams params{kModes[i * 3 % 8], -5, kAmrNbStorageFormat};
        ASSERT_EQ(TOLV_AMRNBEncSetParam(encoder.get(), &params), 0U);
        frames = frames + encoder.encode(std::span(input).subspan(i * kSamples, kSamples));
        ASSERT_EQ(frames.back().size(), kStorageSizes[params.mode]);
    }
    EXPECT_GT(correlation(input, decodeWithFfmpeg(frames)), 0.98);

    TOLV_AMRNBEncParams params{};
    EXPECT_EQ(TOLV_AMRNBEncGetParam(encoder.get(), &params), 0U);
    EXPECT_EQ(params.dtx, -5);
}

TEST(AmrNbEncoder, IgnoresTheThreeLowBits) {
    Pcm coarse = babble(10);
    // Rounds down to a multiple of 8: 13 becomes 8 and -1 becomes -8.
    for (int16_t& sample : coarse) sample &= ~7;
    EXPECT_EQ(Encoder(MR122).encode(coarse), Encoder(MR122).encode(babble(10)));
}

TEST(AmrNbEncoder, IsAsNewAfterTheHomingFrame) {
    const Pcm input = babble(70);
    for (const AMRNBMode mode : {MR475, MR795, MR102, MR122}) {
        Encoder used(mode, true);
        // Sixty frames leave a history in the encoder, DTX included, which the homing frame has to
        // clear.
        used.encode(std::span(input).first(60 * kSamples));
        EXPECT_EQ(used.encode(Pcm(kSamples, 8)).size(), 1U);
        EXPECT_EQ(used.encode(input), Encoder(mode, true).encode(input));
    }
}

TEST(AmrNbEncoder, SerialFramesWriteOnlyTypeBitsAndMode) {
    constexpr uint16_t kUnwritten = 0xEEEE;
    const Frames frames = Encoder(MR59, true, kAmrNbSerialFormat).encode(Pcm(11 * kSamples));
    // Taken from the cadence that silence gives: frame 6 ends the hangover, 7 is the first SID, 8
    // has no data and 10 is the first update. MR59 has 118 bits in 20 ms, and a SID has 35.
    const struct {
        size_t frame;
        uint16_t type;
        int bits;
        uint16_t mode;
    } cases[] = {{6, TX_SPEECH_GOOD, 118, MR59},
                 {7, TX_SID_FIRST, 35, MR59},
                 {8, TX_NO_DATA, 35, 0xFFFF},
                 {10, TX_SID_UPDATE, 35, MR59}};
    for (const auto& expected : cases) {
        // Word 0 is the type, the bits follow with one in each word, and the mode is at 245, after
        // room for 244 bits. What lies between the last bit and the mode has to stay unwritten.
        const auto words = reinterpret<uint16_t>(frames[expected.frame]);
        ASSERT_EQ(words.size(), 250U);
        EXPECT_EQ(words[0], expected.type);
        EXPECT_THAT(std::vector(&words[1], &words[1 + expected.bits]), Each(::testing::Le(1)));
        EXPECT_THAT(std::vector(&words[1 + expected.bits], &words[245]), Each(kUnwritten));
        EXPECT_THAT(std::vector(words.begin() + 245, words.end()),
                    ElementsAre(expected.mode, kUnwritten, kUnwritten, kUnwritten, kUnwritten));
    }
}

TEST(AmrNbEncoder, RefusesNullsInvalidModesAndAnUninitialisedHandle) {
    const Pcm pcm(kSamples);
    Bytes out(kAmrNbMaxFrameBytes);
    uint32_t length = 0;
    TOLV_AMRNBEncParams params{MR67, 0, kAmrNbStorageFormat};
    const TOLV_AMRNBEncParams invalid{MRDTX, 1, kAmrNbSerialFormat};
    TOLV_AMRNBEncContext* handle = TOLV_AMRNBEncCreate();

    // A refused Init leaves a new handle uninitialised, so the call after it fails too.
    EXPECT_EQ(TOLV_AMRNBEncInit(handle, &invalid), 3U);
    EXPECT_EQ(TOLV_AMRNBEncode(handle, pcm.data(), 160, out.data(), &length), 2U);
    ASSERT_EQ(TOLV_AMRNBEncInit(handle, &params), 0U);
    // On a working handle the invalid settings are refused without effect: the frame at the end
    // still has the size of MR67.
    EXPECT_EQ(TOLV_AMRNBEncInit(handle, &invalid), 3U);
    EXPECT_EQ(TOLV_AMRNBEncSetParam(handle, &invalid), 3U);
    EXPECT_THAT(
        (std::vector{TOLV_AMRNBEncInit(nullptr, &params), TOLV_AMRNBEncInit(handle, nullptr),
                     TOLV_AMRNBEncSetParam(nullptr, &params), TOLV_AMRNBEncSetParam(handle, nullptr),
                     TOLV_AMRNBEncGetParam(nullptr, &params), TOLV_AMRNBEncGetParam(handle, nullptr),
                     TOLV_AMRNBEncode(nullptr, pcm.data(), 160, out.data(), &length),
                     TOLV_AMRNBEncode(handle, nullptr, 160, out.data(), &length),
                     TOLV_AMRNBEncode(handle, pcm.data(), 160, nullptr, &length),
                     TOLV_AMRNBEncode(handle, pcm.data(), 160, out.data(), nullptr), TOLV_AMRNBEncDeinit(nullptr)}),
        Each(2U));

    EXPECT_EQ(TOLV_AMRNBEncode(handle, pcm.data(), 160, out.data(), &length), 0U);
    EXPECT_EQ(length, kStorageSizes[MR67]);
    EXPECT_EQ(TOLV_AMRNBEncDeinit(handle), 0U);
}

TEST(AmrNbEncoder, SurvivesEachAllocationFailingAndAllocatesNothingPerFrame) {
    const Pcm pcm = babble(1);
    failEachAllocation([&](const AllocationWatch& watch) {
        TOLV_AMRNBEncContext* handle = TOLV_AMRNBEncCreate();
        if (handle == nullptr) return;
        const TOLV_AMRNBEncParams params{MR122, 1, kAmrNbStorageFormat};
        const uint32_t result = TOLV_AMRNBEncInit(handle, &params);
        // With Init failed the handle still exists: it refuses to encode with 2, and Deinit has to
        // accept it.
        EXPECT_EQ(result, watch.failed() ? 3U : 0U);

        const size_t allocations = watch.count();
        uint8_t out[kAmrNbMaxFrameBytes];
        uint32_t length = 0;
        EXPECT_EQ(TOLV_AMRNBEncode(handle, pcm.data(), 160, out, &length), watch.failed() ? 2U : 0U);
        EXPECT_EQ(watch.count(), allocations);
        EXPECT_EQ(TOLV_AMRNBEncDeinit(handle), 0U);
    });
    failEachAllocation([](const AllocationWatch& watch) {
        TOLV_AMRNBEncContext* state = nullptr;
        const int32_t result = Speech_Encode_Frame_init(&state, 1);
        EXPECT_EQ(result, watch.failed() ? -1 : 0);
        // After a failed init the reset must refuse the state, and the exit below still has to
        // leave a null pointer.
        EXPECT_EQ(Speech_Encode_Frame_reset(state), watch.failed() ? 3 : 0);
        Speech_Encode_Frame_exit(&state);
        EXPECT_EQ(state, nullptr);
    });
}

}  // namespace
}  // namespace nuvorel::test
