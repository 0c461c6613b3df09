/*
 * Wraps the encoder and decoder handles so that tests can code and decode whole signals, and
 * supplies ffmpeg as an independent judge and a synthetic test signal. The wrappers check status
 * codes with non-fatal expectations, so a failure marks the running test and the code goes on.
 * Encoded frames travel as byte vectors, joined to a stream either plainly or inside an FLV file.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "encoder/frame_writer.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

Pcm decodeStrictly(const Bytes& file, const std::string& container) {
    return decodeAudio(scratchFile("stream." + container, file),
                       "-err_detect explode+bitstream+buffer -f " + container);
}

Bytes bigEndian(size_t value, int size) {
    Bytes bytes;
    while (size-- > 0) bytes.push_back(static_cast<uint8_t>(value >> 8 * size));
    return bytes;
}

/// FLV is the simplest container that ffmpeg reads and that carries a configuration as it is.
Bytes flvAudioTag(bool isConfig, const Bytes& data, size_t milliseconds) {
    const Bytes body = join({{0xAF, static_cast<uint8_t>(!isConfig)}, data});
    // The four zero bytes are the timestamp extension and the stream number. The tag is thus 11
    // bytes longer than its body, and that total follows it as the back pointer.
    const Bytes tag = join({{0x08}, bigEndian(body.size(), 3), bigEndian(milliseconds, 3), Bytes(4), body});
    return join({tag, bigEndian(tag.size(), 4)});
}

}  // namespace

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
    // The filler makes bytes that the encoder counts but doesn't write differ from zero.
    Bytes frame(channels_ * TOLV_AACENC_MAX_CHANNEL_BYTES, 0xA5);
    uint32_t size = 0;
    // An empty span asks for a flush: it arrives as a null pointer with length 0, which must
    // succeed, while null with a length is refused.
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
    // Silence and the flush give one frame each, together the 2048 samples of delay. As the last
    // call is a flush, the encoder doesn't simply carry on with more input afterwards.
    frames.push_back(encodeFrame(Pcm(step)));
    frames.push_back(encodeFrame({}));
    return frames;
}

Frames encodeWithCore(int mpegVersion, int objectSelector, const TOLV_MPEG4AACEncParams& params, Pcm pcm,
                      const std::function<void(aac::AACEncInstance&)>& edit) {
    AACEncConfig config;
    EXPECT_EQ(AACEncoderSetConfig(&config, mpegVersion, objectSelector, params.sampleRate, params.channels,
                                  params.bitRate, params.headerType, 18000, params.useTns, 0, 0, 0),
              1);
    // Random contents reveal state that AACEncInit leaves unset. AACEncode gets only the
    // persistent block, so both buffers have to stay in place until the loop ends.
    Bytes persistent = randomBytes(AACEncoderGetMem(params.channels, objectSelector));
    Bytes scratch = randomBytes(AACENC_SCRATCH_BYTES);
    EXPECT_EQ(AACEncInit(&config, persistent.data(), scratch.data()), 1);

    const size_t step = params.channels * kFrame;
    // Each call reads a full step from &pcm[at], so the input must be a multiple of step, or the
    // last read would pass the end.
    pcm.resize(pcm.size() + params.channels * kEncoderDelay);
    Frames frames;
    for (size_t at = 0; at < pcm.size(); at += step) {
        Bytes& frame = frames.emplace_back(params.channels * TOLV_AACENC_MAX_CHANNEL_BYTES);
        frame.resize(AACEncode(persistent.data(), &pcm[at], static_cast<int16_t>(step), frame.data()));
        if (!edit) continue;

        aac::AACEncInstance instance = *reinterpret_cast<const aac::AACEncInstance*>(persistent.data());
        edit(instance);
        // An edit can change the bit count, so the size is taken anew before the writer gets the
        // buffer. Later frames don't see the edit, since the core goes on with its own instance.
        frame.resize(aac::AACEnc_CountBitstream(instance));
        aac::BitWriter writer(frame);
        aac::AACEnc_WriteBitstream(instance, static_cast<int>(frame.size()), writer);
    }
    return frames;
}

TOLV_MPEG4AACDecParams decoderParams(uint32_t headerType, uint32_t channels, uint32_t sampleRate, uint32_t objectType) {
    return {headerType, objectType, sampleRate, channels, 0, 0, 0, 0, {}};
}

Decoder::Decoder(const TOLV_MPEG4AACDecParams& params) : handle_(TOLV_MPEG4AACDecCreate()) {
    EXPECT_EQ(TOLV_MPEG4AACDecInit(handle_), 0);
    EXPECT_EQ(TOLV_MPEG4AACDecSetParam(handle_, &params), 0);
}

Decoder::~Decoder() {
    EXPECT_EQ(TOLV_MPEG4AACDecDenit(handle_), 0);
}

Decoder::Block Decoder::decodeBlock(std::span<const uint8_t> bytes) {
    Block block{0, 0, 0, Pcm(TOLV_AACDEC_PCM_SAMPLES, 0x5A5A)};
    block.status = TOLV_MPEG4AACDecode(handle_, bytes.data(), bytes.size(), block.pcm.data(), &block.consumed);
    TOLV_MPEG4AACDecParams report{};
    EXPECT_EQ(TOLV_MPEG4AACDecGetParam(handle_, &report), 0);
    EXPECT_EQ(static_cast<int32_t>(report.status), block.status);
    EXPECT_LE(block.consumed, bytes.size());
    block.channels = report.channels;
    block.pcm.resize(report.sampleCount);
    return block;
}

Pcm Decoder::decode(std::span<const uint8_t> stream) {
    Pcm pcm;
    while (!stream.empty()) {
        const Block block = decodeBlock(stream);
        EXPECT_EQ(block.status, 0) << "behind sample " << pcm.size();
        if (block.status != 0) break;
        pcm.insert(pcm.end(), block.pcm.begin(), block.pcm.end());
        stream = stream.subspan(block.consumed);
    }
    return pcm;
}

Pcm decodeStream(std::span<const uint8_t> stream, bool duplicateMono) {
    TOLV_MPEG4AACDecParams params{};
    params.headerType = TOLV_AACDEC_HEADER_RAW;
    params.duplicateMono = duplicateMono;
    // For ADTS the parser leaves this alone, so 0 passes the whole stream on, while a
    // configuration or an ADIF header is skipped. The header type set above must not be NONE, or
    // nothing would be parsed.
    uint32_t headerBytes = 0;
    EXPECT_EQ(TOLV_MPEG4DecParseHeader(stream.data(), &headerBytes, &params), 0);
    return Decoder(params).decode(stream.subspan(headerBytes));
}

Bytes join(const Frames& frames) {
    Bytes stream;
    for (const Bytes& frame : frames) stream.insert(stream.end(), frame.begin(), frame.end());
    return stream;
}

Pcm referenceDecode(const Bytes& stream) {
    return decodeStrictly(stream, "aac");
}

Pcm referenceDecode(const Bytes& config, const Frames& blocks) {
    Frames parts{{'F', 'L', 'V', 1, 4, 0, 0, 0, 9, 0, 0, 0, 0}, flvAudioTag(true, config, 0)};
    for (size_t i = 0; i < blocks.size(); ++i) {
        parts.push_back(flvAudioTag(false, blocks[i], i * kFrame * 1000 / 44100));
    }
    return decodeStrictly(join(parts), "flv");
}

Pcm drumsAndChords(size_t frames, int channels) {
    Pcm pcm = noise(frames * channels, 12000);
    for (size_t i = 0; i < pcm.size(); ++i) {
        const int channel = static_cast<int>(i % channels);
        const int time = static_cast<int>(i / channels);
        // Each wave runs between -3000 and 3000, so two of them and noise of up to 12000 stay
        // within 18000 and fit 16 bits.
        const auto triangle = [&](int period) { return 12000 * std::abs(time % period - period / 2) / period - 3000; };
        // The noise halves every 24 sample times and is gone after 15 halvings. Bursts start at
        // 2000, 7000 and so on in channel 0, and at 3700, 8700 and so on in channel 1.
        const int halvings = std::min((time + 3000 - 1700 * channel) % 5000 / 24, 15);
        pcm[i] = static_cast<int16_t>(triangle(100 + 26 * channel) + triangle(38) + pcm[i] / (1 << halvings));
    }
    return pcm;
}

}  // namespace nuvorel::test
