/*
 * Drives the encoder through its public C interface and, for finer control, through the core
 * entries, and judges the output in two ways. Quality tests have ffmpeg decode the frames through
 * heard() and compare level or signal-to-noise ratio with the input. Exact tests compare bytes,
 * status codes, memory sizes or window sequences. Encoder::encode() ends with two extra frames
 * that cover the delay, and heard() relies on them when it cuts that delay off.
 */
#include <gmock/gmock.h>

#include <utility>

#include "common/syntax.h"
#include "fixtures.h"
#include "nuvorel/aac_encoder_core.h"
#include "support/allocation_watch.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

using namespace nuvorel::aac;
using ::testing::ElementsAre;

constexpr size_t kAdtsHeaderBytes = 7;

/// What ffmpeg hears of `pcm`, without the delay.
Pcm heard(const Frames& frames, const Pcm& pcm, uint32_t channels) {
    Pcm decoded = referenceDecode(join(frames));
    EXPECT_EQ(decoded.size(), frames.size() * kFrame * channels);
    // The two extra frames from Encoder::encode() make this a cut, never an extension. For 1001
    // mono samples there are three frames, so 3072 samples are decoded, the first 3049 stay and
    // the last 1001 of those are returned.
    decoded.resize(kEncoderDelay * channels + pcm.size());
    return {decoded.begin() + kEncoderDelay * channels, decoded.end()};
}

class AacEncoderAtRate : public ::testing::TestWithParam<uint32_t> {};

TEST_P(AacEncoderAtRate, FfmpegHearsTheInput) {
    const uint32_t rate = GetParam();
    for (const uint32_t channels : {1, 2}) {
        const Pcm pcm = drumsAndChords(12 * kFrame, channels);
        Frames withoutTns;
        for (const bool useTns : {false, true}) {
            SCOPED_TRACE(format("%u channels, TNS %d", channels, useTns));
            // The bit rate counts for one channel, so three times the sampling rate gives each
            // channel 3 * 1024 = 3072 bits a frame at every rate.
            const Frames frames = Encoder(encoderParams(rate, channels, 3 * rate, useTns)).encode(pcm);
            const Pcm decoded = heard(frames, pcm, channels);
            for (uint32_t channel = 0; channel < channels; ++channel) {
                const Pcm in = channelOf(pcm, channel, channels);
                const Pcm out = channelOf(decoded, channel, channels);
                EXPECT_NEAR(levelDb(out), levelDb(in), 0.5);
                // At the high rates much of the noise lies above the bandwidth.
                EXPECT_GT(snrDb(in, out), rate <= 32000 ? 24 : 12);
            }
            // exchange() returns the frames of the previous pass. The first pass compares with an
            // empty list and stores its frames; the second shows that TNS changed the stream.
            EXPECT_NE(std::exchange(withoutTns, frames), frames);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, AacEncoderAtRate, ::testing::ValuesIn(kSampleRates), ::testing::PrintToStringParamName());

TEST(AacEncoder, ToneAtTheExportRateIsCleanAndKeepsTheBudget) {
    const Pcm pcm = tone(1000, 44100, 40 * kFrame, 10000, 2);
    const Frames frames = Encoder(encoderParams(44100, 2, 32000)).encode(pcm);
    const Pcm decoded = heard(frames, pcm, 2);
    const auto steady = [](const Pcm& samples) { return std::span(samples).subspan(6 * kFrame, 68 * kFrame); };
    EXPECT_GT(snrDb(steady(pcm), steady(decoded)), 40);

    // Eight bits a byte over two channels make the factor 4. The target follows from 32000 bits
    // per second and channel: 32000 * 1024 / 44100 = 743 bits.
    const double bitsPerChannel = 4.0 * (join(frames).size() / static_cast<double>(frames.size()) - kAdtsHeaderBytes);
    EXPECT_NEAR(bitsPerChannel, 743, 60);
}

TEST(AacEncoder, ExtremeSignalsAtTheHighestRateFitAndDecode) {
    Pcm bursts = noise(60 * kFrame, 32767);
    // In each run of 128 samples the divisor doubles after every ten, from 1 up to 4096, and then
    // drops back to 1, so each run starts with an attack.
    for (size_t i = 0; i < bursts.size(); ++i) bursts[i] /= 1 << (i % 128 / 10);
    Pcm impulses(8 * kFrame);
    impulses[kFrame] = impulses[5 * kFrame - 1] = 1;
    const struct {
        const char* name;
        Pcm pcm;
        double snr;
    } cases[] = {
        {"full-scale noise", noise(30 * kFrame, 32767), 20},
        {"bursts that fill every TNS filter", bursts, 20},
        {"a tone with the longest escapes", tone(440, 8000, 12 * kFrame, 32767), 50},
        {"the lowest sample", Pcm(8 * kFrame, INT16_MIN), 50},
        {"the faintest signal", impulses, 50},
    };
    for (const auto& [name, pcm, snr] : cases) {
        SCOPED_TRACE(name);
        const Frames frames = Encoder(encoderParams(8000, 1, 48000, true)).encode(pcm);
        for (const Bytes& frame : frames) {
            // The 13-bit ADTS length is spread over three bytes and includes the header. A frame
            // of 775 bytes has 0 in the low bits of byte 3, 96 in byte 4 and 7 in the top bits of
            // byte 5: 96 * 8 + 7 = 775.
            EXPECT_EQ((frame[3] & 3U) << 11 | frame[4] << 3 | frame[5] >> 5, frame.size());
        }
        EXPECT_GT(snrDb(pcm, heard(frames, pcm, 1)), snr);
    }
}

TEST(AacEncoder, TheSmallestBudgetStillGivesValidFrames) {
    const Pcm pcm = noise(16 * kFrame, 32767);
    const Frames frames = Encoder(encoderParams(96000, 2, 8000, true)).encode(pcm);
    EXPECT_EQ(referenceDecode(join(frames)).size(), frames.size() * 2 * kFrame);
}

TEST(AacEncoder, AttacksSwitchToShortWindows) {
    Pcm pcm = tone(500, 44100, 14 * kFrame);
    // The frame that brings in a click becomes the start window, and the short one follows a call
    // later. Offset 100 lies in the first 256 samples of its frame, 600 well behind them.
    pcm[4 * kFrame + 100] = pcm[9 * kFrame + 600] = 32000;
    Encoder encoder(encoderParams(44100, 1, 64000, false, TOLV_AACENC_HEADER_RAW));
    std::string sequences;
    for (size_t at = 0; at < pcm.size(); at += kFrame) {
        // A raw mono block opens with 3 bits of element, 4 of tag, 8 of global gain and 1
        // reserved, so the window sequence is the top two bits of byte 2. Its values 0 to 3 pick
        // long, start, short and stop from the string.
        sequences += "-<S>"[encoder.encodeFrame(std::span(pcm).subspan(at, kFrame))[2] >> 6];
    }
    // A rise in a frame's first quarter is seen once, a later one twice.
    EXPECT_EQ(sequences, "<S>-<S>--<SS>-");
}

TEST(AacEncoder, ClicksGetFiltersThatFfmpegUndoes) {
    // The highest band that is filtered ends below the top of the window at the second rate.
    for (const uint32_t rate : {32000, 22050}) {
        Pcm pcm = noise(12 * kFrame, 100);
        for (size_t at = 700; at < pcm.size(); at += 1500) pcm[at] = 30000;
        int filters = 0;
        const Frames frames =
            encodeWithCore(4, AACENC_OBJECT_LC, encoderParams(rate, 1, 5 * rate, true), pcm, [&](auto& instance) {
                const TnsRecord& tns = instance.streams[0].tns;
                // The callback just reads its copy, so the frame is written again unchanged.
                // Filter entries count only while the present flag is set.
                for (const TnsRecord::Filter& filter : tns.filters) filters += tns.present && filter.order >= 2;
            });
        EXPECT_GE(filters, 8) << rate;
        EXPECT_GT(snrDb(pcm, heard(frames, pcm, 1)), 25) << rate;
    }
}

TEST(AacEncoder, SilenceGivesTheKnownFrames) {
    const auto lastFrame = [](uint32_t channels) {
        return Encoder(encoderParams(8000, channels, 32000, false, TOLV_AACENC_HEADER_RAW))
            .encode(Pcm(4 * kFrame))
            .back();
    };
    // Read as bits: a single element, global gain 100, one long window, 40 bands in one section of
    // the zero codebook with its length coded as 31 + 9, no tools, then the end element.
    EXPECT_THAT(lastFrame(1), ElementsAre(0x00, 0xC8, 0x14, 0x03, 0xE9, 0x1C));
    EXPECT_THAT(lastFrame(2), ElementsAre(0x20, 0x64, 0x0A, 0x01, 0xF4, 0x86, 0x40, 0xA0, 0x1F, 0x48, 0xE0));
}

TEST(AacEncoder, HeaderTypesFrameTheSameBlocks) {
    const Pcm pcm = drumsAndChords(2 * kFrame, 2);
    const auto encode = [&](uint32_t type) { return Encoder(encoderParams(44100, 2, 32000, false, type)).encode(pcm); };
    Frames raw = encode(TOLV_AACENC_HEADER_RAW);
    Frames adts = encode(TOLV_AACENC_HEADER_ADTS);
    EXPECT_THAT(probe(scratchFile("a.aac", join(adts)), "a", "stream=profile,sample_rate,channels"),
                ElementsAre("LC,44100,2"));
    for (Bytes& frame : adts) frame.erase(frame.begin(), frame.begin() + kAdtsHeaderBytes);
    EXPECT_EQ(adts, raw);

    // Only the second frame carries the configuration: 5 bits of object type 2, 4 of rate index 4
    // and 4 of channel count 2 give 0x12 0x10.
    raw[1].insert(raw[1].begin(), {0x12, 0x10});
    EXPECT_EQ(encode(TOLV_AACENC_HEADER_CONFIG), raw);
}

TEST(AacEncoder, ShortFrameIsPaddedAndFlushingSuspendsOnce) {
    const auto params = encoderParams(44100, 2, 64000);
    Pcm pcm = noise(1001, 9000);
    const Frames fromShort = Encoder(params).encode(pcm);
    pcm.resize(2 * kFrame);
    Encoder encoder(params);
    EXPECT_EQ(encoder.encode(pcm), fromShort);

    // encode() ended with a flush that still gave a frame. A second empty call gives nothing, and
    // neither does the next one with sound; after that both kinds of call give frames again.
    // encodeFrame() expects status 0 throughout, so an empty result is no error.
    EXPECT_TRUE(encoder.encodeFrame({}).empty());
    EXPECT_TRUE(encoder.encodeFrame(pcm).empty());
    EXPECT_FALSE(encoder.encodeFrame({}).empty());
    EXPECT_FALSE(encoder.encodeFrame(pcm).empty());
}

TEST(AacEncoder, InitRefusesInOrderAndLeavesNoEncoder) {
    // The faults are mended one after another, which shows the order of the checks: bit rate,
    // header type, channels, sampling rate, TNS. The last row lies within the fixed bit rate
    // limits but exceeds 6 * 8000, and gets the same status 3.
    const struct {
        TOLV_MPEG4AACEncParams params;
        uint32_t status;
    } cases[] = {
        {{7999, 3, 7999, 2, 0, 3, {}}, 3},  {{7999, 3, 576001, 2, 0, 3, {}}, 3}, {{7999, 3, 8000, 2, 0, 3, {}}, 5},
        {{7999, 3, 8000, 2, 0, 2, {}}, 6},  {{7999, 0, 8000, 2, 0, 2, {}}, 6},   {{7999, 2, 8000, 2, 0, 2, {}}, 7},
        {{96001, 2, 8000, 2, 0, 2, {}}, 7}, {{8000, 2, 8000, 2, 0, 2, {}}, 8},   {{8000, 2, 48001, 1, 0, 2, {}}, 3},
    };
    const Pcm pcm(2 * kFrame);
    uint8_t out[2 * TOLV_AACENC_MAX_CHANNEL_BYTES];
    for (auto [params, status] : cases) {
        TOLV_MPEG4AACEncContext* handle = TOLV_MPEG4AACEncCreate();
        EXPECT_EQ(TOLV_MPEG4AACEncInit(handle, &params), status);
        uint32_t size = 1;
        EXPECT_EQ(TOLV_MPEG4AACEncode(handle, pcm.data(), pcm.size(), out, &size), 2U);
        EXPECT_EQ(size, 0U);
        TOLV_MPEG4AACEncDenit(handle);
    }
}

TEST(AacEncoder, NullArgumentsAreRefused) {
    auto params = encoderParams(44100, 1, 32000);
    const Encoder encoder(params);
    const Pcm pcm(kFrame);
    uint8_t out[TOLV_AACENC_MAX_CHANNEL_BYTES];
    uint32_t size;
    EXPECT_THAT((std::vector{
                    TOLV_MPEG4AACEncInit(nullptr, &params),
                    TOLV_MPEG4AACEncInit(encoder.handle(), nullptr),
                    TOLV_MPEG4AACEncSetParam(nullptr, &params),
                    TOLV_MPEG4AACEncSetParam(encoder.handle(), nullptr),
                    TOLV_MPEG4AACEncGetParam(nullptr, &params),
                    TOLV_MPEG4AACEncGetParam(encoder.handle(), nullptr),
                    TOLV_MPEG4AACEncode(nullptr, pcm.data(), kFrame, out, &size),
                    TOLV_MPEG4AACEncode(encoder.handle(), nullptr, kFrame, out, &size),
                    TOLV_MPEG4AACEncode(encoder.handle(), pcm.data(), kFrame, nullptr, &size),
                    TOLV_MPEG4AACEncode(encoder.handle(), pcm.data(), kFrame, out, nullptr),
                    TOLV_MPEG4AACEncDenit(nullptr),
                }),
                ::testing::Each(2U));
    // Encoder took params by value, so the version text can only come from one of the refused
    // calls above.
    EXPECT_THAT(params.version, ::testing::HasSubstr("AAC"));
}

TEST(AacEncoder, SetParamChangesTheReportOnly) {
    const Pcm pcm = drumsAndChords(3 * kFrame, 1);
    Encoder encoder(encoderParams(44100, 1, 32000));
    const TOLV_MPEG4AACEncParams wild{1, 0x1FFFF, 3, 4, 0, 0, {}};
    ASSERT_EQ(TOLV_MPEG4AACEncSetParam(encoder.handle(), &wild), 0U);
    const Frames frames = encoder.encode(pcm);
    EXPECT_EQ(frames, Encoder(encoderParams(44100, 1, 32000)).encode(pcm));

    TOLV_MPEG4AACEncParams report{};
    ASSERT_EQ(TOLV_MPEG4AACEncGetParam(encoder.handle(), &report), 0U);
    // 0x1FFFF comes back as UINT32_MAX: its low 16 bits, read as signed, are -1, which widens to
    // all ones.
    EXPECT_THAT((std::vector{report.sampleRate, report.channels, report.bitRate, report.useTns, report.frameBytes}),
                ElementsAre(1, UINT32_MAX, 3, 4, frames.back().size()));
}

TEST(AacEncoder, SurvivesEachFailedAllocationAndEncodesWithoutAny) {
    const Pcm pcm = noise(kFrame, 5000);
    failEachAllocation([&](const AllocationWatch& watch) {
        // A bare handle is used because the Encoder fixture expects every Init to succeed. Denit
        // is called after a failed Init too.
        TOLV_MPEG4AACEncContext* handle = TOLV_MPEG4AACEncCreate();
        if (handle == nullptr) return;
        auto params = encoderParams(44100, 1, 32000, true);
        const uint32_t status = TOLV_MPEG4AACEncInit(handle, &params);
        EXPECT_EQ(status, watch.failed() ? 9U : 0U);
        const size_t allocations = watch.count();
        uint8_t out[TOLV_AACENC_MAX_CHANNEL_BYTES];
        uint32_t size;
        EXPECT_EQ(TOLV_MPEG4AACEncode(handle, pcm.data(), kFrame, out, &size), status == 0 ? 0U : 2U);
        EXPECT_EQ(watch.count(), allocations);
        TOLV_MPEG4AACEncDenit(handle);
    });
}

TEST(AacEncoderCore, ChecksItsConfiguration) {
    EXPECT_THAT(
        (std::vector{AACEncoderGetMem(1, 0), AACEncoderGetMem(2, 2), AACEncoderGetMem(3, 1), AACEncoderGetMem(2, 1)}),
        ElementsAre(8464, 12560, -1, -2));
    // Selector 1 goes with version 2 but not with 4, and 0 goes with 4 but not with 2. The highest
    // bit rate is six times the sampling rate: 6 * 22050 = 132300 passes and one more fails.
    const struct {
        int version, selector, rate, channels, bitRate, header, result;
    } cases[] = {
        {3, 1, 0, 0, 0, 3, -1},          {2, 0, 0, 0, 0, 3, -2},         {4, 1, 0, 0, 0, 0, -2},
        {2, 1, 7999, 0, 0, 0, -3},       {4, 2, 8000, 3, 0, 0, -4},      {4, 0, 22050, 1, 7999, 0, -5},
        {4, 0, 22050, 1, 132301, 0, -5}, {4, 0, 22050, 1, 132300, 0, 1},
    };
    for (const auto& c : cases) {
        AACEncConfig config;
        EXPECT_EQ(AACEncoderSetConfig(&config, c.version, c.selector, c.rate, c.channels, c.bitRate, c.header, 18000, 0,
                                      0, 0, 0),
                  c.result);
    }
}

TEST(AacEncoderCore, Mpeg2DiffersInTheIdBitOnly) {
    const Pcm pcm = drumsAndChords(3 * kFrame, 2);
    Frames expected = Encoder(encoderParams(32000, 2, 64000, true)).encode(pcm);
    // The bit sits just below the four sync bits of the second byte, so 0xF1 becomes 0xF9. Equal
    // frames also show that a flush codes the same as a frame of silence, as encodeWithCore()
    // never flushes.
    for (Bytes& frame : expected) frame[1] |= 0x08;
    EXPECT_EQ(encodeWithCore(2, AACENC_OBJECT_LC, encoderParams(32000, 2, 64000, true), pcm), expected);
}

}  // namespace
}  // namespace nuvorel::test
