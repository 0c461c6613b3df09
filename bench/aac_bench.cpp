// The AAC codecs against FFmpeg's, on one thread in this process: 44100 Hz stereo, frames in memory.
#include <gtest/gtest.h>

#include "nuvorel/aac_decoder.h"
#include "nuvorel/aac_encoder.h"
#include "support/audio_peer.h"
#include "support/command.h"
#include "support/comparison.h"
#include "support/signal.h"

extern "C" {
#include <libavutil/opt.h>
}

namespace {

using namespace nuvorel::bench;
using namespace nuvorel::test;

constexpr int kRate = 44100;
constexpr int kChannels = 2;
constexpr int kFrameSamples = 1024;
// Counts interleaved samples of both channels: 2 * 1024 = 2048 values make up one AAC frame.
constexpr size_t kStep = kChannels * kFrameSamples;

void encodeOurs(const Pcm& pcm, uint32_t channelBitRate) {
    TOLV_MPEG4AACEncParams params{kRate, kChannels, channelBitRate, 1, 0, TOLV_AACENC_HEADER_RAW, {}};
    TOLV_MPEG4AACEncContext* encoder = TOLV_MPEG4AACEncCreate();
    // EXPECT lets the run go on to the Denit call after a failure, where ASSERT would return at
    // once and skip it.
    EXPECT_EQ(TOLV_MPEG4AACEncInit(encoder, &params), 0U);
    uint8_t out[kChannels * TOLV_AACENC_MAX_CHANNEL_BYTES];
    // A tail shorter than 2048 values is dropped. encodePeer uses the same condition, so both
    // sides encode the same number of frames.
    for (size_t at = 0; at + kStep <= pcm.size(); at += kStep) {
        uint32_t size = 0;
        EXPECT_EQ(TOLV_MPEG4AACEncode(encoder, &pcm[at], kStep, out, &size), 0U);
    }
    TOLV_MPEG4AACEncDenit(encoder);
}

void encodePeer(const Pcm& pcm, uint32_t channelBitRate) {
    const Codec codec(avcodec_alloc_context3(avcodec_find_encoder_by_name("aac")));
    const Frame frame(av_frame_alloc());
    const Packet packet(av_packet_alloc());
    codec->sample_rate = kRate;
    // FFmpeg takes the rate of the whole stream, while our encoder takes it per channel: 32000
    // here becomes 64000.
    codec->bit_rate = kChannels * channelBitRate;
    frame->format = codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    frame->ch_layout = codec->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    frame->nb_samples = kFrameSamples;
    // The option has to be set before avcodec_open2, because the encoder reads it while it is
    // being opened.
    ASSERT_EQ(av_opt_set(codec->priv_data, "aac_coder", "fast", 0), 0);
    ASSERT_EQ(avcodec_open2(codec.get(), nullptr, nullptr), 0);
    ASSERT_EQ(av_frame_get_buffer(frame.get(), 0), 0);
    for (size_t at = 0; at + kStep <= pcm.size(); at += kStep) {
        for (size_t i = 0; i < kStep; ++i) {
            // Splits interleaved 16-bit samples into one float plane per channel, scaled to
            // between -1 and 1. Value 5 of a step, for example, goes to plane 1, position 2.
            reinterpret_cast<float*>(frame->data[i % kChannels])[i / kChannels] = pcm[at + i] / 32768.0F;
        }
        // The encoder may return no packet for the first frames because of its delay, so the inner
        // loop takes whatever is ready, which may be nothing.
        ASSERT_EQ(avcodec_send_frame(codec.get(), frame.get()), 0);
        while (avcodec_receive_packet(codec.get(), packet.get()) == 0) av_packet_unref(packet.get());
    }
}

void compareEncoders(benchmark::State& state, uint32_t channelBitRate) {
    av_log_set_level(AV_LOG_ERROR);
    const Pcm pcm = decodeAudio(music());
    compare(
        state, Clock::kCpu, 0.5, [&] { encodeOurs(pcm, channelBitRate); }, [&] { encodePeer(pcm, channelBitRate); });
}

/// @return the size of each frame.
std::vector<uint32_t> decodeOurs(const Bytes& stream) {
    TOLV_MPEG4AACDecParams params{};
    TOLV_MPEG4AACDecContext* decoder = TOLV_MPEG4AACDecCreate();
    EXPECT_EQ(TOLV_MPEG4AACDecInit(decoder), 0);
    // The parameters come from the header at the start of the stream and must reach the decoder
    // before the first frame.
    EXPECT_EQ(TOLV_MPEG4DecParseHeader(stream.data(), nullptr, &params), 0);
    TOLV_MPEG4AACDecSetParam(decoder, &params);
    std::vector<uint32_t> sizes;
    int16_t pcm[TOLV_AACDEC_PCM_SAMPLES];
    // Each pass appends a zero, lets the decoder overwrite it with the frame's size, and then
    // steps by it. A first frame of 300 bytes puts the second one at 300.
    for (size_t at = 0; at < stream.size(); at += sizes.back()) {
        EXPECT_EQ(TOLV_MPEG4AACDecode(decoder, &stream[at], stream.size() - at, pcm, &sizes.emplace_back()), 0);
    }
    TOLV_MPEG4AACDecDenit(decoder);
    return sizes;
}

void compareDecoders(benchmark::State& state, int bitRate) {
    const Bytes stream = readFile(makeMedia("music.aac", format("-i %s -b:a %d", music().c_str(), bitRate)));
    // One untimed decoding finds the frame boundaries, which the peer needs because it is fed
    // whole packets.
    const std::vector<Packet> packets = packetsOf(stream, decodeOurs(stream));
    compare(
        state, Clock::kCpu, 1.0, [&] { decodeOurs(stream); }, [&] { decodePeer("aac_fixed", packets); });
}

NUVOREL_COMPARISON(AacEncode64k) {
    // The rate is per channel, so 32000 gives the 64 kbit/s of the name. The decoder benchmarks
    // below pass the total instead.
    compareEncoders(state, 32000);
}

NUVOREL_COMPARISON(AacEncode192k) {
    compareEncoders(state, 96000);
}

NUVOREL_COMPARISON(AacDecode64k) {
    compareDecoders(state, 64000);
}

NUVOREL_COMPARISON(AacDecode192k) {
    compareDecoders(state, 192000);
}

}  // namespace
