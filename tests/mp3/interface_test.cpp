/*
 * Checks the decoder below the level of files: the handle functions, the core functions that run
 * on the caller's memory, and single stages such as requantisation, intensity stereo and the
 * fixed-point operators. Whole streams come from the frame writer, and their output is mostly
 * compared with what the same decoder gives by another route, so those tests show agreement
 * between routes. The stages are held against formulas and fixed numbers instead.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "context.h"
#include "fixtures.h"
#include "layer3/requantisation.h"
#include "layer3/stereo.h"
#include "nuvorel/mp3_operators.h"
#include "support/allocation_watch.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;

TEST(Mp3Handle, SurvivesEachFailedAllocationAndTakesNoMemoryAfterInit) {
    const Bytes stream = writeStream({.frames = 5});
    failEachAllocation([&](const AllocationWatch& watch) {
        const Decoder decoder(TOLV_MP3DecCreate());
        if (!decoder) return;
        const int32_t status = TOLV_MP3DecInit(decoder.get());
        EXPECT_EQ(status, watch.failed() ? -1 : 0);
        if (status != 0) return;
        const size_t allocations = watch.count();
        EXPECT_EQ(decodeUnlocked(decoder.get(), stream).statuses.size(), 5U);
        // `decodeUnlocked` fills vectors of its own in between, so the counts match only while the
        // watch leaves those out.
        EXPECT_EQ(watch.count(), allocations);
    });
}

TEST(Mp3Handle, LogsItsStartAndTellsItsVersion) {
    const LogCapture log;
    const Decoder decoder = makeDecoder();
    EXPECT_THAT(log.lines(), ElementsAre(FieldsAre(6, "", "TOBREL in tolv create... \n"),
                                         FieldsAre(6, "", "TOBREL in TOLV_MP3DecInit... \n")));
    TOLV_MP3DecParams params{};
    EXPECT_EQ(TOLV_MP3DecGetParam(decoder.get(), &params, 0), 0);
    EXPECT_THAT(params.version, ::testing::HasSubstr("MPEG"));
}

TEST(Mp3Handle, ASecondLockSynthesisesNothing) {
    const Bytes stream = writeStream({});
    const Decoder decoder = makeDecoder();
    // Four frames take 1044 + 1045 + 1044 + 1044 = 4177 bytes, so 5000 bytes leave the decoder
    // inside the fifth when it has to lock again.
    decodeUnlocked(decoder.get(), std::span(stream).first(5000));
    TOLV_MP3DecParams params{};
    int32_t consumed = 0;
    EXPECT_EQ(TOLV_MP3DecParseHeader(decoder.get(), stream.data(), &consumed, &params, std::ssize(stream)), 1);
    EXPECT_EQ(std::pair(consumed, params.samples), std::pair(4, 0));
    EXPECT_EQ(TOLV_MP3DecGetParam(decoder.get(), &params, 0), 0);
    // The stream goes on behind the four header bytes used above, and all 20 frames must still
    // come out.
    EXPECT_EQ(decodeUnlocked(decoder.get(), std::span(stream).subspan(4)).statuses.size(), 20U);
}

TEST(Mp3Core, DecodesOnTheCallersMemoryAndCutsTo16BitsUnless24AreAskedFor) {
    Bytes stream = writeStream({.rateIndex = 3, .mode = kJointStereo});
    const Samples wide = decode(stream).samples;
    const Pcm narrow = cutTo16Bits(wide);
    // The core's decode call is given no length, so zeros behind the last frame leave it room to
    // read ahead.
    stream.resize(stream.size() + TOLV_MP3DEC_INPUT_BYTES);

    Bytes memory(tolv_mmc_mp3_MP3DecoderGetMem());
    Bytes work(TOLV_MP3DEC_WORK_AREA_BYTES);
    auto* handle = reinterpret_cast<TOLV_MP3DecContext*>(memory.data());
    const AllocationWatch watch;
    ASSERT_EQ(tolv_mmc_mp3_MP3DecoderInit(handle, work.data()), 0);
    TOLV_MP3FrameInfo info{};
    ASSERT_EQ(tolv_mmc_mp3_MP3HeaderDecode(handle, stream.data(), &info, std::ssize(stream)), 1);
    EXPECT_THAT(info, FieldsAre(4, 1, 0, 2U, 22050U));
    TOLV_MP3DecConfig config{};
    tolv_mmc_mp3_MP3DecoderGetConfig(handle, &config);
    EXPECT_THAT(config, FieldsAre(3U, 22050U, 16U, 2U));

    const uint8_t* next = stream.data();
    Samples output(1152);
    for (size_t frame = 0; frame < 20; ++frame) {
        // Only 24 selects wide output; 8 and 32 give the same 16-bit samples as 16. The first
        // frame runs on the initial setting.
        const uint32_t bits = std::array{16, 24, 8, 32}[frame % 4];
        if (frame > 0) tolv_mmc_mp3_MP3DecoderSetConfig(handle, bits);
        // The first pass steps over the header found above, later ones over the frame just
        // decoded.
        next += info.consumed;
        ASSERT_EQ(tolv_mmc_mp3_MP3Decode(handle, next, output.data(), &info), 0);
        ASSERT_EQ(info.samples, 1152);
        EXPECT_EQ(bits == 24 ? std::memcmp(output.data(), &wide[1152 * frame], 1152 * 4)
                             : std::memcmp(output.data(), &narrow[1152 * frame], 1152 * 2),
                  0)
            << frame;
    }
    EXPECT_EQ(watch.count(), 0U);
}

TEST(Mp3Core, TheFirstStepEndsBehindTheFirstHeader) {
    const Bytes frames = writeStream({.rateIndex = 3, .mode = kJointStereo});
    const Pcm expected = cutTo16Bits(decode(frames).samples);
    const Bytes stream = join({randomBytes(100), frames, Bytes(TOLV_MP3DEC_INPUT_BYTES)});

    Bytes memory(tolv_mmc_mp3_MP3DecoderGetMem());
    Bytes work(TOLV_MP3DEC_WORK_AREA_BYTES);
    auto* handle = reinterpret_cast<TOLV_MP3DecContext*>(memory.data());
    ASSERT_EQ(tolv_mmc_mp3_MP3DecoderInit(handle, work.data()), 0);
    TOLV_MP3FrameInfo info{};
    Samples output(TOLV_MP3DEC_MAX_SAMPLES);
    // With no header decoded beforehand, this call only finds one: 100 bytes of noise and 4 of
    // header make 104, and no samples are compared until the next call.
    EXPECT_EQ(tolv_mmc_mp3_MP3Decode(handle, stream.data(), output.data(), &info), 1);
    EXPECT_THAT(info, FieldsAre(104, 1, 0, 2U, 22050U));

    const uint8_t* next = stream.data() + info.consumed;
    for (size_t frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(tolv_mmc_mp3_MP3Decode(handle, next, output.data(), &info), 0);
        ASSERT_EQ(info.samples, 1152);
        EXPECT_EQ(std::memcmp(output.data(), &expected[1152 * frame], 1152 * 2), 0) << frame;
        next += info.consumed;
    }
}

TEST(Mp3Core, PutsOutTheSelectedChannel) {
    for (const int layer : {1, 2, 3}) {
        const Bytes stream = writeStream({.layer = layer, .mode = kJointStereo});
        const auto selected = [&](mp3::ChannelSelection selection) {
            const Decoder decoder = makeDecoder();
            decoder->selection = selection;
            return cutTo16Bits(decodeUnlocked(decoder.get(), stream).samples);
        };
        const Pcm both = selected(mp3::ChannelSelection::kBoth);
        Pcm mix = channelOf(both, 0, 2);
        EXPECT_TRUE(selected(mp3::ChannelSelection::kLeft) == mix);
        EXPECT_TRUE(selected(mp3::ChannelSelection::kRight) == channelOf(both, 1, 2));
        for (size_t i = 0; i < mix.size() && layer == 3; ++i) mix[i] += both[2 * i + 1];
        EXPECT_GE(snrDb(mix, selected(mp3::ChannelSelection::kMix)), 50);
    }
}

TEST(Mp3Core, EmptyFramesRingOutToExactSilence) {
    for (const int layer : {1, 2, 3}) {
        auto frames = writeFrames({.layer = layer, .frames = 8});
        for (int i = 5; i < 8; ++i) std::fill(frames[i].begin() + 4, frames[i].end(), 0);
        // The forbidden allocation of Layer I counts as none.
        if (layer == 1) std::fill(frames[6].begin() + 4, frames[6].begin() + 36, 0xFF);
        const Samples samples = decode(join(frames)).samples;
        const auto frame = std::ssize(samples) / 8;
        // The first empty frame still carries the end of the sound before it, so not all its
        // samples are 0. By the last frame that has died away.
        EXPECT_LT(std::count(samples.begin() + 5 * frame, samples.begin() + 6 * frame, 0), frame);
        EXPECT_EQ(std::count(samples.end() - frame, samples.end(), 0), frame) << layer;
    }
}

TEST(Mp3Layer3, EveryGlobalGainIsAQuarterStepAboveTheLast) {
    for (int gain = 140; gain < 256; ++gain) {
        // Chosen for round results: 8 and 1000 to the power 4/3 are 16 and 10000.
        mp3::Granule lines{-8, 1000};
        mp3::ScaleFactors factors{};
        mp3::GranuleInfo info{};
        info.bigValues = 1;
        info.globalGain = gain;
        mp3::Spectrum spectrum{lines, factors, info, mp3::tolv_mmc_mp3_bandInfo(0, info.kind())};
        mp3::requantise(spectrum, 2);
        // `q` counts the fraction bits of the lines. At a gain of 210 the step is 2^q, at 214
        // twice that.
        const double step = std::exp2((gain - 210) / 4.0 + spectrum.q);
        EXPECT_NEAR(lines[0] / step, -16, 0.002) << gain;
        EXPECT_NEAR(lines[1] / step, 10000, 1) << gain;
    }
}

// By the formula of ISO/IEC 13818-3. The written streams have no position 7 and none above 15.
TEST(Mp3Layer3, EveryLowRateIntensityPositionButSevenPans) {
    constexpr int32_t kLine = 1 << 27;
    // Bit 0 of the variant is the scale, bit 1 M/S stereo and the rest the position: variant 14 is
    // position 3 with M/S stereo and scale 0.
    for (int variant = 0; variant < 4 * 32; ++variant) {
        const int position = variant / 4;
        const int scale = variant & 1;
        const bool midSide = (variant & 2) != 0;
        const mp3::FrameHeader header = mp3::headerOf(midSide ? 0xFFF38070 : 0xFFF38050);
        mp3::WorkArea work{};
        work.spectra[0].fill(kLine);
        // The last band gets no position here, yet its lines, checked through `back()`, must pan
        // like the others.
        std::fill_n(work.scaleFactors[1].begin(), mp3::kLongBands - 1, position);
        mp3::GranuleInfo info{};
        info.scalefacCompress = scale;
        const mp3::Bands bands = mp3::tolv_mmc_mp3_bandInfo(header.rateIndex, info.kind());
        mp3::Spectrum left{work.spectra[0], work.scaleFactors[0], info, bands, mp3::kSubbands};
        mp3::Spectrum right{work.spectra[1], work.scaleFactors[1], info, bands};
        mp3::SynthesisState synthesis;
        mp3::PcmOutput output{synthesis, nullptr};
        mp3::joinChannels({header, mp3::ChannelSelection::kBoth, work, output}, left, right,
                          mp3::findIntensityBands(right));

        // With M/S stereo the lines come in lowered by sqrt(2).
        const double gain = midSide ? std::sqrt(2) : 1;
        const double ratio = scale == 0 ? std::pow(2, -0.25) : std::sqrt(0.5);
        std::array expected{gain, gain};
        // Odd positions lower the left channel and even ones the right; 0 lowers neither. Position
        // 3 takes ceil(1.5) = 2 steps off the left, at scale 0 a factor of 2^-0.5 or 0.707, and
        // position 4 does the same to the right.
        expected[1 - position % 2] *= std::pow(ratio, std::ceil(position / 2.0));
        // Position 7 turns panning off: the left lines stay and the right ones are silent, or with
        // M/S stereo both channels get the middle signal as it came in.
        if (position == 7) expected = {1, midSide ? 1.0 : 0.0};
        for (const int channel : {0, 1}) {
            for (const int32_t line : {work.spectra[channel].front(), work.spectra[channel].back()}) {
                EXPECT_NEAR(static_cast<double>(line) / kLine, expected[channel], 1.0 / 32768) << variant;
            }
        }
    }
}

TEST(Mp3Operators, SaturateOnlyWhereTheySaySo) {
    // This shift wraps, and a count of 32 pushes all bits out. Right shifts stop at the sign, and
    // a negative count for L_shl_dir shifts right and rounds down, so -5 becomes -3.
    EXPECT_EQ(tolv_mmc_mp3::L_shl(0x60000000, 1), -0x40000000);
    EXPECT_EQ(tolv_mmc_mp3_L_shl(1, 32), 0);
    EXPECT_EQ(tolv_mmc_mp3_L_shr(-5, 40), -1);
    EXPECT_EQ(tolv_mmc_mp3_L_shl_dir(-5, -1), -3);
    EXPECT_EQ(tolv_mmc_mp3_L_shl_dir(5, INT32_MIN), 0);
    EXPECT_THAT((std::array{tolv_mmc_mp3_normalize(0), tolv_mmc_mp3_normalize(-1), tolv_mmc_mp3_normalize(1),
                            tolv_mmc_mp3_normalize(INT32_MIN)}),
                ElementsAre(31, 31, 30, 0));
    // Only the low 16 bits of each operand count, as signed numbers, and the product is doubled:
    // 0x18000 stands for -32768, and 2 * 32768 * 32768 = 2^31 is cut to INT32_MAX.
    EXPECT_EQ(tolv_mmc_mp3_L_mult(0x8000, 0x18000), INT32_MAX);
    EXPECT_EQ(tolv_mmc_mp3_L_mult(0xFFFF, 3), -6);
    EXPECT_EQ(tolv_mmc_mp3_L_add(1 << 30, 1 << 30), INT32_MAX);
    EXPECT_EQ(tolv_mmc_mp3_L_add(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(tolv_mmc_mp3_L_sub(-2, INT32_MAX), INT32_MIN);
    EXPECT_EQ(tolv_mmc_mp3_L_abs(INT32_MIN), INT32_MAX);
    EXPECT_EQ(tolv_mmc_mp3_mult_32_32(INT32_MIN, INT32_MIN), INT32_MAX);
    // The product loses 15 bits and is not saturated, so 2^31 wraps to INT32_MIN. Below, -3 *
    // 16384 / 32768 = -1.5 is rounded down to -2.
    EXPECT_EQ(tolv_mmc_mp3_mpy_32_16(INT32_MIN, 0x8000), INT32_MIN);
    EXPECT_EQ(tolv_mmc_mp3_mpy_32_16(-3, 0x14000), -2);
}

}  // namespace
}  // namespace nuvorel::test
