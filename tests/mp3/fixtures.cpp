/*
 * Runs streams through the decoder, gathers what comes out, and builds input: ID3 tags by hand,
 * audio by way of ffmpeg. `decode` sets up a decoder, skips the tag, locks on to the first header
 * and hands the rest to `decodeUnlocked`, which offers pieces until the stream is used up. Samples
 * of either width end up on the 24-bit scale, from which `cutTo16Bits` leads back.
 */
#include "fixtures.h"

#include <gtest/gtest.h>

#include <random>

#include "nuvorel/mp3_decoder_core.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

/// Appends the first `count` samples of a frame's output.
void append(Samples& samples, const TOLV_MP3DecContext* decoder, const Samples& output, int count) {
    TOLV_MP3DecConfig config{};
    tolv_mmc_mp3_MP3DecoderGetConfig(decoder, &config);
    const Pcm narrow = reinterpret<int16_t>(output);
    // 16-bit samples lie packed in the same buffer. A 5 becomes 1280 here, and `cutTo16Bits` makes
    // it 5 again.
    for (int i = 0; i < count; ++i) samples.push_back(config.outputBits == 24 ? output[i] : 256 * narrow[i]);
}

}  // namespace

Decoder makeDecoder(uint32_t outputBits) {
    Decoder decoder(TOLV_MP3DecCreate());
    EXPECT_EQ(TOLV_MP3DecInit(decoder.get()), 0);
    TOLV_MP3DecParams params{};
    params.outputBits = outputBits;
    EXPECT_EQ(TOLV_MP3DecSetParam(decoder.get(), &params), 0);
    return decoder;
}

Decoded decodeUnlocked(TOLV_MP3DecContext* decoder, std::span<const uint8_t> stream, Pieces pieces) {
    std::mt19937 random(pieces.seed);
    const auto piece = [&] { return pieces.seed == 0 ? pieces.bytes : 1 + random() % pieces.bytes; };
    Decoded decoded;
    Samples output(TOLV_MP3DEC_MAX_SAMPLES);
    for (size_t offered = piece();;) {
        const Bytes input(stream.begin(), stream.begin() + std::min(offered, stream.size()));
        // A call that leaves this untouched fails the range check below.
        int32_t consumed = -1;
        const int32_t status = TOLV_MP3Decode(decoder, input.data(), std::ssize(input), output.data(), &consumed);
        TOLV_MP3DecParams params{};
        EXPECT_EQ(TOLV_MP3DecGetParam(decoder, &params, 0), status);
        EXPECT_EQ(params.samples > 0, status >= 0);
        // Noted before the samples are appended, so that it points at the frame's first one.
        if (status > 0) decoded.changes.push_back(decoded.samples.size());
        if (status >= 0) append(decoded.samples, decoder, output, params.samples);
        if (status != TOLV_MP3DEC_NEED_MORE_DATA) decoded.statuses.push_back(status);

        const bool starved = status == TOLV_MP3DEC_NEED_MORE_DATA && consumed == 0;
        if (starved && input.size() == stream.size()) return decoded;
        if (consumed < 0 || consumed > std::ssize(input) || (starved && input.size() >= 1442)) {
            ADD_FAILURE() << "consumed " << consumed << " of " << input.size();
            return decoded;
        }
        // The offer grows only while nothing is used: pieces of 1 byte lead to offers of 1, 2, 3
        // bytes and so on until the decoder takes some.
        offered = starved ? offered + piece() : piece();
        stream = stream.subspan(consumed);
    }
}

Decoded decode(const Bytes& stream, Pieces pieces, uint32_t outputBits) {
    const Decoder decoder = makeDecoder(outputBits);
    TOLV_MP3DecParams params{};
    int32_t length = std::ssize(stream);
    int32_t tag = 0;
    int32_t consumed = 0;
    EXPECT_EQ(TOLV_MP3DecParseID3_Info(decoder.get(), stream.data(), &tag, &params, &length), 0);
    EXPECT_EQ(TOLV_MP3DecParseHeader(decoder.get(), stream.data() + tag, &consumed, &params, length - tag), 1);
    // Decoding goes on behind the header just parsed: without a tag and with a header at byte 0,
    // that is offset 4.
    Decoded decoded = decodeUnlocked(decoder.get(), std::span(stream).subspan(tag + consumed), pieces);
    decoded.params = params;
    return decoded;
}

Pcm cutTo16Bits(const Samples& samples) {
    Pcm pcm;
    // The shift rounds down, so 255 becomes 0 and -1 stays -1.
    for (const int32_t sample : samples) pcm.push_back(static_cast<int16_t>(sample >> 8));
    return pcm;
}

std::string music(double seconds) {
    // The sum stays below full scale: the first channel reaches at most 0.2 + 0.1 + 0.5 * 0.9 =
    // 0.75.
    return format(
        "-f lavfi -i "
        "\"aevalsrc='0.2*sin(1382*t+90*t*t)+0.1*sin(4140*t)+(random(0)-0.5)*(0.1+0.8*exp(-400*mod(t,0.21)))|"
        "0.2*sin(1382*t+90*t*t)+0.1*sin(7300*t)+(random(1)-0.5)*(0.05+0.7*exp(-300*mod(t,0.33)))':s=48000:d=%g\"",
        seconds);
}

std::string encode(const std::string& input, const std::string& options) {
    static int serial = 0;
    return makeMedia(format("encoded-%d.mp3", serial++), input + " " + options + " -map 0 -f data");
}

Bytes id3Tag(const Bytes& body, uint8_t flags) {
    Bytes header{'I', 'D', '3', 3, 0, flags};
    // Each size byte holds seven bits, and the ten bytes of the header do not count: a body of
    // 40000 gives 0, 2, 56, 64.
    for (int shift = 21; shift >= 0; shift -= 7) header.push_back(body.size() >> shift & 0x7F);
    return join({header, body});
}

Bytes id3Frame(const std::string& identifier, const Bytes& body) {
    Bytes header(identifier.begin(), identifier.end());
    // Unlike the tag's size, this one uses all eight bits of a byte: 70000 gives 0, 1, 17, 112.
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(body.size() >> shift & 0xFF);
    return join({header, Bytes(2), body});
}

}  // namespace nuvorel::test
