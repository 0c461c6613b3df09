#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "nuvorel/aac_encoder_core.h"
#include "support/command.h"

namespace nuvorel::test {

TOLV_MPEG4AACEncParams encoderParams(uint32_t sampleRate, uint32_t channels, uint32_t bitRate, bool useTns,
                                     uint32_t headerType) {
    return {sampleRate, channels, bitRate, useTns, 0, headerType, {}};
}

Encoder::Encoder(TOLV_MPEG4AACEncParams params) : handle_(TOLV_MPEG4AACEncCreate()), channels_(params.channels) {
    EXPECT_EQ(TOLV_MPEG4AACEncInit(handle_, &params), 0U);
}

Encoder::~Encoder() {
    EXPECT_EQ(TOLV_MPEG4AACEncDenit(handle_), 0U);
}

Bytes Encoder::encodeFrame(std::span<const int16_t> pcm) {
    Bytes frame(channels_ * TOLV_AACENC_MAX_CHANNEL_BYTES, 0xA5);
    uint32_t size = 0;
    EXPECT_EQ(TOLV_MPEG4AACEncode(handle_, pcm.data(), pcm.size(), frame.data(), &size), 0U);
    EXPECT_LE(size, frame.size());
    frame.resize(size);
    return frame;
}

Frames Encoder::encode(std::span<const int16_t> pcm) {
    const size_t step = channels_ * kFrame;
    Frames frames;
    for (size_t at = 0; at < pcm.size(); at += step) {
        frames.push_back(encodeFrame(pcm.subspan(at, std::min(step, pcm.size() - at))));
    }
    frames.push_back(encodeFrame(Pcm(step)));
    frames.push_back(encodeFrame({}));
    return frames;
}

Frames encodeWithCore(int mpegVersion, int objectSelector, const TOLV_MPEG4AACEncParams& params, Pcm pcm) {
    AACEncConfig config;
    EXPECT_EQ(AACEncoderSetConfig(&config, mpegVersion, objectSelector, params.sampleRate, params.channels,
                                  params.bitRate, params.headerType, 18000, params.useTns, 0, 0, 0),
              1);
    Bytes persistent = randomBytes(AACEncoderGetMem(params.channels, objectSelector));
    Bytes scratch = randomBytes(AACENC_SCRATCH_BYTES);
    EXPECT_EQ(AACEncInit(&config, persistent.data(), scratch.data()), 1);

    const size_t step = params.channels * kFrame;
    pcm.resize(pcm.size() + params.channels * kEncoderDelay);
    Frames frames;
    for (size_t at = 0; at < pcm.size(); at += step) {
        Bytes& frame = frames.emplace_back(params.channels * TOLV_AACENC_MAX_CHANNEL_BYTES);
        frame.resize(AACEncode(persistent.data(), &pcm[at], static_cast<int16_t>(step), frame.data()));
    }
    return frames;
}

Bytes join(const Frames& frames) {
    Bytes stream;
    for (const Bytes& frame : frames) stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}

Pcm referenceDecode(const Bytes& stream) {
    return decodeAudio(scratchFile("stream.aac", stream), "-err_detect explode+bitstream+buffer -f aac");
}

Pcm drumsAndChords(size_t frames, int channels) {
    Pcm pcm = noise(frames * channels, 12000);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const int channel = static_cast<int>(i % channels);
        const int time = static_cast<int>(i / channels);
        const auto triangle = [&](int period) { return 12000 * std::abs(time % period - period / 2) / period - 3000; };
        const int halvings = std::min((time + 3000 - 1700 * channel) % 5000 / 24, 15);
        pcm[i] = static_cast<int16_t>(triangle(100 + 26 * channel) + triangle(38) + pcm[i] / (1 << halvings));
    }
    return pcm;
}

}  // namespace nuvorel::test
