/*
 * Feeds the AAC decoder streams made by ffmpeg, by the project's own encoder or by hand, and
 * judges the PCM that comes back. Where another decoder serves as the measure, outputs are
 * compared by signal-to-noise ratio, or by band energy when the samples are random. Where the
 * decoder is held against itself, the match has to be exact. The later tests turn to damaged, cut
 * or missing input, to failed allocations, and to checksums that pin the coded bytes and the
 * sound.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "nuvorel/aac_encoder_core.h"
#include "stream_builder.h"
#include "support/allocation_watch.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;

constexpr uint32_t kAdts = TOLV_AACDEC_HEADER_ADTS;

// Raw PCM has no header, so format, rate and channel count stand before -i and describe the input,
// while `options` stand behind it and apply to the output. The samples are written in host order,
// which matches s16le on a little-endian machine.
Bytes encodeWithFfmpeg(const Pcm& pcm, uint32_t rate, int channels, const std::string& options) {
    const std::string input = scratchFile("input.pcm", reinterpret<uint8_t>(pcm));
    return readFile(makeMedia(
        "ffmpeg.aac", format("-f s16le -ar %u -ac %d -i %s %s", rate, channels, input.c_str(), options.c_str())));
}

/// Two channels that are nearly the same, which invites joint coding.
Pcm closeStereo(size_t frames) {
    Pcm pcm = drumsAndChords(frames, 2);
    // The old right sample is read before it is replaced: left 8000 and right 4000 give 4000 + 100
    // = 4100. The sum stays below 17300 in magnitude, so the cast can't overflow.
    for (size_t i = 0; i < pcm.size(); i += 2) pcm[i + 1] = static_cast<int16_t>(pcm[i] / 2 + pcm[i + 1] / 40);
    return pcm;
}

TEST(AacDecoder, AgreesWithFfmpegAtEveryRate) {
    int channels = 1;
    for (const uint32_t rate : kSampleRates) {
        SCOPED_TRACE(rate);
        // Alternates between 2 and 1, beginning with stereo, so that both layouts are met without
        // decoding every rate twice.
        channels = 3 - channels;
        // Two bits per sample and channel, 176400 bit/s for 44100 Hz stereo, with the cutoff at
        // half the rate so that the top bands are coded too. Noise substitution is off because
        // random samples can't agree in waveform.
        const std::string options = format("-b:a %u -cutoff %u -aac_pns 0 -aac_tns 0", 2 * rate * channels, rate / 2);
        const Bytes stream = encodeWithFfmpeg(drumsAndChords(10 * kFrame, channels), rate, channels, options);
        EXPECT_GT(snrDb(referenceDecode(stream), decodeStream(stream)), 60);
    }
}

TEST(AacDecoder, AgreesWithFfmpegOnEachTool) {
    const Pcm pcm = closeStereo(30 * kFrame);
    // The trailing space is needed, as the tool's switch is appended directly. The appended switch
    // overrides the earlier 0, since ffmpeg takes the last value of a repeated option.
    const std::string plain = "-b:a 96k -bitexact -aac_pns 0 -aac_tns 0 -aac_is 0 -aac_ms 0 ";
    const Bytes withoutTools = encodeWithFfmpeg(pcm, 44100, 2, plain);
    for (const auto& [tool, snr] : {std::pair{"-aac_ms 1", 60}, {"-aac_is 1", 60}, {"-aac_tns 1", 50}}) {
        SCOPED_TRACE(tool);
        const Bytes stream = encodeWithFfmpeg(pcm, 44100, 2, plain + tool);
        // If the encoder made no use of the tool, the stream would be unchanged and the comparison
        // below would prove nothing about it.
        EXPECT_NE(stream, withoutTools);
        EXPECT_GT(snrDb(referenceDecode(stream), decodeStream(stream)), snr);
    }
}

/// The energy from `low` to `high` Hz, summed over Hann-windowed blocks.
double bandLevelDb(const Pcm& pcm, double low, double high) {
    constexpr size_t kBlock = 128;
    double energy = 0;
    // Steps by one bin of a 128-sample transform, about 344.5 Hz, so a band 2000 Hz wide is
    // measured by six probes.
    for (double frequency = low; frequency < high; frequency += 44100.0 / kBlock) {
        std::array<std::complex<double>, kBlock> probe;
        for (size_t n = 0; n < kBlock; ++n) {
            // The weight 1 - cos is twice the Hann window. The constant factor raises every level
            // alike and cancels when two levels are compared.
            probe[n] = std::polar(1 - std::cos(2 * std::numbers::pi * n / kBlock),
                                  2 * std::numbers::pi * frequency * n / 44100);
        }
        // Samples behind the last whole block are left out.
        for (size_t at = 0; at + kBlock <= pcm.size(); at += kBlock) {
            std::complex<double> sum;
            for (size_t n = 0; n < kBlock; ++n) sum += probe[n] * static_cast<double>(pcm[at + n]);
            energy += std::norm(sum);
        }
    }
    return 10 * std::log10(energy);
}

TEST(AacDecoder, SubstitutedNoiseHasFfmpegsSpectrum) {
    const Bytes stream = encodeWithFfmpeg(noise(30 * kFrame, 8000), 44100, 1, "-b:a 32k -aac_pns 1");
    const Pcm expected = referenceDecode(stream);
    const Pcm actual = decodeStream(stream);
    // A high ratio would mean that the waveform itself was coded, and the spectrum check below
    // would then say nothing about noise.
    EXPECT_LT(snrDb(expected, actual), 30) << "no noise was substituted";
    for (double low = 2000; low < 12000; low += 2000) {
        EXPECT_NEAR(bandLevelDb(actual, low, low + 2000), bandLevelDb(expected, low, low + 2000), 1.5) << low;
    }
}

TEST(AacDecoder, TakesTheErrorResilientFormAndDuplicatesMono) {
    for (const uint32_t channels : {1, 2}) {
        const Pcm pcm = drumsAndChords(8 * kFrame, channels);
        const auto params = encoderParams(44100, channels, 96000, true);
        const Pcm expected = decodeStream(join(encodeWithCore(4, AACENC_OBJECT_LC, params, pcm)));

        // The configuration comes in front of the second frame.
        Frames resilient = encodeWithCore(4, AACENC_OBJECT_ER_LC, params, pcm);
        const Bytes config(resilient[1].begin(), resilient[1].begin() + 3);
        // For stereo the second byte is 2 << 3 | 1 = 0x11.
        EXPECT_THAT(config, ElementsAre(0x8A, channels << 3 | 1, 0x00));
        resilient[1].erase(resilient[1].begin(), resilient[1].begin() + 3);
        EXPECT_GT(snrDb(referenceDecode(config, resilient), expected), 50);
        // The configuration goes back in, now ahead of the first frame, because this decoder reads
        // it from the stream while the reference took it as a separate argument.
        const Pcm stereo = decodeStream(join({config, join(resilient)}), true);
        for (uint32_t side = 0; side < 2; ++side) {
            // For mono, side % 1 is 0, so both sides must equal the single channel; for stereo
            // each side is compared with its own.
            EXPECT_EQ(channelOf(stereo, side, 2), channelOf(expected, side % channels, channels));
        }
    }
}

TEST(AacDecoder, EveryCutOfAFrameIsReported) {
    const Bytes frame = Encoder(encoderParams(44100, 2, 32000, true)).encode(drumsAndChords(4 * kFrame, 2))[3];
    Decoder decoder(decoderParams(kAdts, 2));
    EXPECT_EQ(decoder.decodeBlock({frame.data(), 0}).status, TOLV_AACDEC_TRUNCATED);
    for (size_t size = 1; size < frame.size(); ++size) {
        const auto block = decoder.decodeBlock(Bytes(frame.begin(), frame.begin() + size));
        EXPECT_EQ(block.status, TOLV_AACDEC_TRUNCATED) << size;
        EXPECT_EQ(block.consumed, size);
    }
    // The same decoder has just refused every shorter cut, so this also shows that those attempts
    // left nothing behind in its state.
    EXPECT_EQ(decoder.decode(frame), decodeStream(frame));
}

TEST(AacDecoder, ResumesBehindDamage) {
    const Bytes stream = join(Encoder(encoderParams(44100, 2, 48000, true)).encode(drumsAndChords(40 * kFrame, 2)));
    const Pcm whole = decodeStream(stream);
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        Bytes damaged = stream;
        const Bytes junk = randomBytes(40, seed);
        // Overwrites 40 bytes without changing the length. The last seed reaches byte 1979, so the
        // stream must have at least 1980 bytes.
        std::copy(junk.begin(), junk.end(), damaged.begin() + 97 * seed);
        Decoder decoder(decoderParams(kAdts, 2));
        Decoder::Block block;
        for (std::span<const uint8_t> rest = damaged; !rest.empty(); rest = rest.subspan(block.consumed)) {
            block = decoder.decodeBlock(rest);
            // An assertion rather than an expectation, since a block that consumes nothing would
            // keep this loop running forever.
            ASSERT_GT(block.consumed, 0U);
        }
        // `block` outlives the loop and holds the last frame, 1024 samples for each of two
        // channels. By then the decoder must have found its place again and also have shed the
        // damage that overlapping windows carry into the next frame.
        EXPECT_EQ(block.pcm, Pcm(whole.end() - 2 * kFrame, whole.end())) << seed;
    }
}

TEST(AacDecoder, MutedFailureGivesAtMostTwoSilentChannels) {
    for (const auto& [configured, reported] : {std::pair{1U, 1U}, {2U, 2U}, {6U, 2U}}) {
        auto params = decoderParams(kAdts, configured);
        params.muteErrors = 2;
        // Nine bytes of 0x11 contain no ADTS sync word, so decoding has to fail. With muting on,
        // that failure appears as status 0 and a frame of zeros.
        const auto block = Decoder(params).decodeBlock(Bytes(9, 0x11));
        EXPECT_EQ(block.status, 0);
        EXPECT_EQ(block.channels, reported);
        EXPECT_EQ(block.pcm, Pcm(reported * kFrame));
    }
}

TEST(AacDecoder, ReportsWhatItWasGivenAndStartsAnewOnRequest) {
    const Bytes stream = adtsStream({rawBlock(singleElement({{{aac::NOISE_HCB, 70}}}))}, 1);
    const auto params = decoderParams(kAdts, 2, 48000, 2);
    Decoder decoder(params);
    const Pcm first = decoder.decode(stream);
    TOLV_MPEG4AACDecParams report{};
    TOLV_MPEG4AACDecGetParam(decoder.handle(), &report);
    // The decoder was configured for two channels, but the report gives the one channel of the
    // stream.
    EXPECT_THAT((std::vector{report.objectType, report.sampleRate, report.channels, report.sampleCount}),
                ElementsAre(2, 48000, 1, 1024));

    AACDecoderInit(decoder.handle());
    TOLV_MPEG4AACDecGetParam(decoder.handle(), &report);
    EXPECT_EQ(report.sampleRate, 44100U);
    // Initialising has put the rate back to 44100, so the parameters must be set again before the
    // outputs can be compared.
    TOLV_MPEG4AACDecSetParam(decoder.handle(), &params);
    // The band in this block is noise, so equal samples also require the noise to start over from
    // the same point.
    EXPECT_EQ(decoder.decode(stream), first);
    EXPECT_EQ(AACDecoderGetMem(), 8392);
}

TEST(AacDecoder, NullArgumentsAreRefused) {
    auto params = decoderParams(TOLV_AACDEC_HEADER_RAW, 1);
    const Decoder decoder(params);
    const uint8_t data[] = {0x12, 0x10};
    int16_t pcm[TOLV_AACDEC_PCM_SAMPLES];
    uint32_t count;
    // Every call has exactly one null argument, so a refusal can be traced to that argument.
    EXPECT_THAT((std::vector{
                    TOLV_MPEG4AACDecInit(nullptr),
                    TOLV_MPEG4DecParseHeader(data, nullptr, &params),
                    TOLV_MPEG4DecParseHeader(data, &count, nullptr),
                    TOLV_MPEG4AACDecSetParam(nullptr, &params),
                    TOLV_MPEG4AACDecSetParam(decoder.handle(), nullptr),
                    TOLV_MPEG4AACDecGetParam(nullptr, &params),
                    TOLV_MPEG4AACDecGetParam(decoder.handle(), nullptr),
                    TOLV_MPEG4AACDecode(nullptr, data, 2, pcm, &count),
                    TOLV_MPEG4AACDecode(decoder.handle(), nullptr, 2, pcm, &count),
                    TOLV_MPEG4AACDecode(decoder.handle(), data, 2, nullptr, &count),
                    TOLV_MPEG4AACDecode(decoder.handle(), data, 2, pcm, nullptr),
                    TOLV_MPEG4AACDecDenit(nullptr),
                }),
                ::testing::Each(2));
}

TEST(AacDecoder, SurvivesEachFailedAllocationAndDecodesWithoutAny) {
    const uint8_t silence[] = {0x00, 0xC8, 0x14, 0x03, 0xE9, 0x1C};
    failEachAllocation([&](const AllocationWatch& watch) {
        TOLV_MPEG4AACDecContext* handle = TOLV_MPEG4AACDecCreate();
        if (handle == nullptr) return;
        const int32_t status = TOLV_MPEG4AACDecInit(handle);
        // The handle exists here, so a failure the watch has seen must have struck inside this
        // call.
        EXPECT_EQ(status, watch.failed() ? 2 : 0);
        const auto params = decoderParams(TOLV_AACDEC_HEADER_RAW, 1, 8000);
        TOLV_MPEG4AACDecSetParam(handle, &params);
        const size_t allocations = watch.count();
        int16_t pcm[TOLV_AACDEC_PCM_SAMPLES];
        uint32_t consumed;
        // Decoding is tried even after a failed initialisation and must then return the same error
        // instead of using what was never allocated.
        EXPECT_EQ(TOLV_MPEG4AACDecode(handle, silence, sizeof silence, pcm, &consumed), status);
        EXPECT_EQ(watch.count(), allocations);
        TOLV_MPEG4AACDecDenit(handle);
    });
}

TEST(AacCodec, GivesTheSameBytesOnEveryArchitecture) {
    const Pcm pcm = drumsAndChords(30 * kFrame, 2);
    Frames streams;
    Frames sounds;
    for (const auto& params :
         {encoderParams(44100, 2, 32000), encoderParams(8000, 2, 48000, true), encoderParams(96000, 1, 200000, true)}) {
        streams.push_back(join(Encoder(params).encode(pcm)));
        sounds.push_back(reinterpret<uint8_t>(decodeStream(streams.back())));
    }
    // What our encoder never writes: the other window shape, mid/side, intensity and noise.
    Channel left = noisyChannel(1, 40);
    Channel right = noisyChannel(2, 40);
    left.shape = 1;
    left.bands[20] = right.bands[30] = {aac::NOISE_HCB, 67};
    right.bands[35] = {aac::INTENSITY_HCB2, -3};
    sounds.push_back(reinterpret<uint8_t>(
        decodeStream(adtsStream(Frames(3, rawBlock(pairElement(left, right, {{aac::kMsAllBands, 2}}))), 2))));

    // The second checksum covers PCM decoded from these streams. If it alone differs, look at the
    // decoder; if both do, begin with the encoder.
    EXPECT_EQ(checksum(join(streams)), 396680673U);
    EXPECT_EQ(checksum(join(sounds)), 1857121927U);
}

}  // namespace
}  // namespace nuvorel::test
