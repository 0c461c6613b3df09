/*
 * Checks the AMR-NB decoder against ffmpeg, against itself and against fixed checksums. Frames
 * come from the encoder, or are built from parameters or random bytes, and some are marked as
 * damaged or replaced by frames without data before decoding. A decoder carries state from frame
 * to frame, so two treatments of a frame are compared on new decoders with the same history. The
 * last tests call the C interface directly for its return codes and its use of memory.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "common/bitstream.h"
#include "decoder/tables.h"
#include "streams.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using ::testing::Each;

// Works on a copy and clears only the quality bit, so type and payload stay as they were.
Bytes damaged(Bytes frame) {
    frame[0] &= ~amrnb::kQualityBit;
    return frame;
}

Bytes homingFrame(AMRNBMode mode) {
    return storageFrame(mode, std::to_array(amrnb::kHomingParameters[mode]));
}

/// Frame `n` of a stream in which every parameter runs through all its values, each in an order of its own. It keeps
/// clear of what encoders never send, and of the few things that ffmpeg does differently.
amrnb::Parameters sweep(AMRNBMode mode, int n) {
    const auto widths = amrnb::parameterWidthsOf(mode);
    amrnb::Parameters p{};
    // The factor 74 * i + 101 is odd, so it shares no divisor with a power of two, and 2^w frames
    // in a row visit each value of a w-bit parameter once. With i = 0 and 3 bits, n = 0 to 7 gives
    // 0, 5, 2, 7, 4, 1, 6, 3.
    for (size_t i = 0; i < widths.size(); ++i) p[i] = (n * (74 * i + 101) + 59 * i) % (1 << widths[i]);

    const int first = mode == MR122 ? 5 : 3;
    // Words per subframe, after the 3 or 5 that come before the first one. The division may round
    // down, as the stride matters only in the modes named in the loop.
    const int stride = (static_cast<int>(widths.size()) - first) / 4;
    for (int subframe = 0; subframe < 4; ++subframe) {
        int16_t* words = &p[first + subframe * stride];
        // Two pulses in one place.
        if (mode == MR59 && (words[1] & 0x31) == 0x10 && (words[1] >> 1 & 7) == words[1] >> 6) words[1] ^= 2;
        // Fixed point parts from floating point when the level is extreme, either way.
        if ((mode == MR795 || mode == MR122) && subframe > 0) words[stride - 1] = 12 + words[stride - 1] % 4;
        if (mode == MR122 && subframe % 2 == 1) words[0] %= 61;
        // Both words stay below 1000: 1000 becomes 0 and 1023 becomes 23.
        if (mode == MR102) {
            words[5] %= 1000;
            words[6] %= 1000;
            // ffmpeg emphasises the pitch at long lags too.
            if (subframe % 2 == 0) words[0] %= 60;
        }
    }
    return p;
}

TEST(AmrNbDecoder, AgreesWithFfmpegOnSpeechInEveryMode) {
    const Pcm input = speech();
    for (const AMRNBMode mode : kModes) {
        const Frames frames = Encoder(mode).encode(input);
        EXPECT_GT(snrDb(decodeWithFfmpeg(frames), Decoder().decode(frames)), 20) << mode;
    }
}

TEST(AmrNbDecoder, AgreesWithFfmpegOnEveryCodebookRow) {
    for (const AMRNBMode mode : kModes) {
        Frames frames;
        for (int n = 0; n < 512; ++n) frames.push_back(storageFrame(mode, sweep(mode, n)));
        EXPECT_GT(snrDb(decodeWithFfmpeg(frames), Decoder().decode(frames)), 25) << mode;
    }
}

TEST(AmrNbDecoder, SerialAndStorageFramesSoundTheSame) {
    const Pcm input = babble(80);
    for (const AMRNBMode mode : {MR475, MR122}) {
        EXPECT_EQ(Decoder(kAmrNbSerialFormat).decode(Encoder(mode, true, kAmrNbSerialFormat).encode(input)),
                  Decoder().decode(Encoder(mode, true).encode(input)));
    }
}

TEST(AmrNbDecoder, TakesASerialFrameWithAnUnknownTypeOrModeAsLost) {
    const auto withWord = [](int index, uint16_t value) {
        Frames frames = Encoder(MR74, false, kAmrNbSerialFormat).encode(babble(8));
        // Overwrites one 16-bit word of frame 5 and decodes all eight frames, so a different
        // effect on the decoder's state shows in the later frames as well. Word 0 is the type and
        // word 245, at byte 490, the mode.
        std::memcpy(&frames[5][2 * index], &value, sizeof(value));
        return Decoder(kAmrNbSerialFormat).decode(frames);
    };
    const Pcm lost = withWord(0, TX_NO_DATA);
    // An intact type word must give other samples, or the comparison below would prove nothing.
    EXPECT_NE(withWord(0, TX_SPEECH_GOOD), lost);
    EXPECT_THAT((std::vector{withWord(0, 4), withWord(245, MRDTX), withWord(245, 0xFFFF)}), Each(lost));
}

TEST(AmrNbDecoder, ReadsTypeAndQualityFromTheHeader) {
    const Frames speech = Encoder(MR67).encode(babble(9));
    const Frames before(speech.begin(), speech.end() - 1);
    const Bytes& next = speech.back();
    const Bytes sid = storageFrame(MRDTX, {1, 2, 3, 4, 30});
    // Returns only the samples of the last of `frames`, which must not be empty. A new decoder
    // first hears the eight speech frames and whatever precedes that last one, so results differ
    // only through the frames given and the flag.
    const auto after = [&](const Frames& frames, int32_t badFrame = 0) {
        Decoder decoder;
        decoder.decode(before + Frames(frames.begin(), frames.end() - 1));
        Pcm pcm(kSamples);
        EXPECT_EQ(Decoder_Interface_Decode(decoder.get(), frames.back().data(), pcm.data(), badFrame), 0U);
        return pcm;
    };
    Bytes followed = next;
    // 0x83 sets the top bit and the two lowest, which lie outside the type in bits 3 to 6 and the
    // quality in bit 2.
    followed[0] |= 0x83;
    const Bytes foreign{9 << 3 | amrnb::kQualityBit};

    EXPECT_EQ(after({followed}), after({next}));
    EXPECT_NE(after({damaged(next)}), after({next}));
    // The flag 1 makes a good frame bad, and 2 on the next line makes a bad one good, so the
    // argument can overrule the header both ways.
    EXPECT_EQ(after({damaged(next)}), after({next}, 1));
    EXPECT_EQ(after({damaged(next)}, 2), after({next}));
    EXPECT_EQ(after({damaged(kNoData)}), after({kNoData}));
    // In the middle of speech an unknown type counts as a damaged speech frame. This is checked on
    // the good frame after it, whose samples depend on the state left behind.
    EXPECT_EQ(after({foreign, next}), after({damaged(storageFrame(MR67, {})), next}));
    // With the quality bit cleared, or after a frame without data, the unknown type counts as a
    // damaged SID frame instead.
    EXPECT_EQ(after({damaged(foreign)}), after({damaged(sid)}));
    EXPECT_EQ(after({kNoData, foreign}), after({kNoData, damaged(sid)}));
    EXPECT_NE(after({damaged(sid)}), after({sid}));
}

TEST(AmrNbDecoder, BridgesAShortLossFadesALongOneAndRecovers) {
    const Pcm input = tone(250, kRate, 80 * kSamples, 5000);
    for (const AMRNBMode mode : {MR475, MR795, MR122}) {
        SCOPED_TRACE(mode);
        Frames frames = Encoder(mode).encode(input);
        const Pcm intact = Decoder().decode(frames);
        // Frames 20 to 34 are lost, 300 ms in all: the even ones carry no data, the odd ones keep
        // their bits but are marked bad.
        for (int i = 20; i < 35; ++i) frames[i] = i % 2 == 0 ? kNoData : damaged(frames[i]);
        const Pcm output = Decoder().decode(frames);

        const auto dropAt = [&](int frame) {
            return levelDb(framesOf(intact, frame, 1)) - levelDb(framesOf(output, frame, 1));
        };
        EXPECT_NEAR(dropAt(20), 0, 4);
        EXPECT_NEAR(pitchOf(framesOf(output, 20, 1), kRate), 250, 25);
        EXPECT_GT(dropAt(34), 40);
        EXPECT_GT(dropAt(35), 20) << "the first good frame may not be louder than the last";
        EXPECT_NEAR(dropAt(79), 0, 2);
    }
}

TEST(AmrNbDecoder, AHomingFrameResetsItAndASecondIsAnswered) {
    const Pcm answer(kSamples, 8);
    for (const AMRNBMode mode : kModes) {
        SCOPED_TRACE(mode);
        const Frames speech = Encoder(mode).encode(babble(5));
        Decoder decoder;
        EXPECT_EQ(decoder.decode({homingFrame(mode)}), answer);
        const Pcm fresh = decoder.decode(speech);
        // After speech the first homing frame still sounds like an ordinary one; its reset shows
        // in the speech that follows, which matches that of a fresh decoder.
        EXPECT_NE(decoder.decode({homingFrame(mode)}), answer);
        EXPECT_EQ(decoder.decode(speech), fresh);
        EXPECT_EQ(framesOf(decoder.decode({homingFrame(mode), homingFrame(mode)}), 1, 1), answer);
    }
}

TEST(AmrNbDecoder, TheEncodersHomingFrameLeadsToTheDecodersInMr67AndMr122) {
    for (const AMRNBMode mode : {MR67, MR122}) {
        EXPECT_EQ(Encoder(mode).encode(Pcm(kSamples, 8)), Frames{homingFrame(mode)});
    }
}

/// Every mode, a switch on each frame, pauses, clipping input, losses and random frames.
std::pair<uint32_t, uint32_t> checksumsOfATour() {
    const Pcm input = babble(140) + squareWave(8, 1) + squareWave(8, 9) + squareWave(8, 40);
    Frames frames;
    for (const AMRNBMode mode : kModes) frames = frames + Encoder(mode, true).encode(input);
    Encoder switching(MR475);
    for (size_t i = 0; i < input.size() / kSamples; ++i) {
        // 5 and 8 share no divisor, so the index runs 0, 5, 2, 7, 4, 1, 6, 3 and each frame
        // changes the mode.
        const TOLV_AMRNBEncParams params{kModes[i * 5 % 8], 0, kAmrNbStorageFormat};
        TOLV_AMRNBEncSetParam(switching.get(), &params);
        frames.push_back(switching.encode(framesOf(input, i, 1))[0]);
    }
    // Collected before frames are dropped and random ones added, so the first checksum covers the
    // encoder's bytes alone and the second the decoder's samples.
    Bytes coded;
    for (const Bytes& frame : frames) coded.insert(coded.end(), frame.begin(), frame.end());

    for (const AMRNBMode mode : {MR475, MR59}) frames = frames + Encoder(mode).encode(noise(120 * kSamples, 800));
    for (size_t i = 0; i < frames.size(); i += 13) frames[i] = i % 2 == 0 ? kNoData : damaged(frames[i]);
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        Bytes frame = randomBytes(amrnb::kMaxStorageBytes, seed);
        // Cut to the length that the random header calls for, so that the frame matches its own
        // type.
        frame.resize(amrnb::storageSizeOf(amrnb::frameTypeOf(frame[0])));
        frames.push_back(frame);
    }
    return {checksum(coded), checksum(reinterpret<uint8_t>(Decoder().decode(frames)))};
}

// These pin our own output; they say nothing about that of any other codec.
TEST(AmrNbCodec, GivesTheSameBytesOnEveryMachineAndOnTwoThreadsAtOnce) {
    const std::pair<uint32_t, uint32_t> expected{303338892U, 1559861119U};
    std::thread other([&] { EXPECT_EQ(checksumsOfATour(), expected); });
    EXPECT_EQ(checksumsOfATour(), expected);
    // Needed before `expected` goes out of scope, since the thread reads it by reference;
    // destroying a joinable thread would also end the program.
    other.join();
}

TEST(AmrNbDecoder, RefusesNullsAndAnUninitialisedHandle) {
    Pcm pcm(kSamples);
    uint32_t consumed = 77;
    uint16_t format = 0;
    TOLV_AMRNBDecParams params{5, {}};
    TOLV_AMRNBDecContext* handle = TOLV_AMRNBDecCreate();
    EXPECT_EQ(TOLV_AMRNBDecode(handle, kNoData.data(), 0, pcm.data(), &consumed), 3U);
    EXPECT_EQ(TOLV_AMRNBDecDeinit(handle), 3U);

    ASSERT_EQ(TOLV_AMRNBDecInit(handle, &params), 0U);
    EXPECT_EQ(std::strlen(params.version), 134U);
    EXPECT_THAT(
        (std::vector{TOLV_AMRNBDecInit(nullptr, &params), TOLV_AMRNBDecInit(handle, nullptr),
                     TOLV_AMRNBDecSetParam(nullptr, &format), TOLV_AMRNBDecSetParam(handle, nullptr),
                     TOLV_AMRNBDecGetParam(nullptr, &format), TOLV_AMRNBDecGetParam(handle, nullptr),
                     TOLV_AMRNBDecode(nullptr, kNoData.data(), 0, pcm.data(), &consumed),
                     TOLV_AMRNBDecode(handle, nullptr, 0, pcm.data(), &consumed),
                     TOLV_AMRNBDecode(handle, kNoData.data(), 0, nullptr, &consumed),
                     TOLV_AMRNBDecode(handle, kNoData.data(), 0, pcm.data(), nullptr), TOLV_AMRNBDecDeinit(nullptr),
                     Speech_Decode_Frame_reset(nullptr), Speech_Decode_Frame_exit(nullptr)}),
        Each(3U));
    EXPECT_EQ(consumed, 77U);

    EXPECT_EQ(TOLV_AMRNBDecSetParam(handle, &format), 0U);
    // The handle still works after all the refusals, and a frame without data takes up its header
    // byte only.
    EXPECT_EQ(TOLV_AMRNBDecode(handle, kNoData.data(), 0, pcm.data(), &consumed), 0U);
    EXPECT_EQ(consumed, 1U);
    EXPECT_EQ(TOLV_AMRNBDecDeinit(handle), 0U);
}

TEST(AmrNbDecoder, SurvivesEachAllocationFailingAndAllocatesNothingPerFrame) {
    // In read-only memory.
    static constexpr uint8_t kFrame[32] = {0x3C, 0x55, 0xAA, 0x55};
    failEachAllocation([](const AllocationWatch& watch) {
        TOLV_AMRNBDecContext* handle = Decoder_Interface_init();
        ASSERT_EQ(handle == nullptr, watch.failed());
        if (handle == nullptr) return;

        uint16_t format = 9;
        EXPECT_EQ(TOLV_AMRNBDecGetParam(handle, &format), 0U);
        EXPECT_EQ(format, kAmrNbStorageFormat);
        const size_t allocations = watch.count();
        // An array on the stack, because a Pcm would allocate and be counted.
        int16_t pcm[kSamples];
        EXPECT_EQ(Decoder_Interface_Decode(handle, kFrame, pcm, 0), 0U);
        EXPECT_EQ(watch.count(), allocations);
        Decoder_Interface_exit(handle);
    });
}

}  // namespace
}  // namespace nuvorel::test
