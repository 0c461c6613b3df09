// AMR-NB at 12.2 kbit/s against libavcodec's decoder. It has no encoder, so encoding is set against decoding too.
extern "C" {
#include <libavcodec/avcodec.h>
}

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "nuvorel/amrnb_decoder.h"
#include "nuvorel/amrnb_encoder.h"
#include "support/command.h"
#include "support/comparison.h"

namespace {

using namespace nuvorel;

// The size of a stored 12.2 kbit/s frame: one header byte and 244 bits of speech, rounded up to 31
// bytes. It holds only while every frame has this mode.
constexpr int kFrameBytes = 32;
constexpr int kRepeats = 30;

const std::vector<int16_t>& speech() {
    // Built on the first call and kept, so ffmpeg runs once. Both benchmarks call encode before
    // they start comparing, which keeps that run out of the measured time. The loop window of 1e6
    // samples is 125 seconds at 8000 Hz, far longer than the sentence, so the whole of it repeats.
    static const auto pcm = test::reinterpret<int16_t>(
        test::ffmpeg("-f lavfi -i \"flite=voice=slt:text='The quick brown fox jumps over the lazy dog'\" "
                     "-af aresample=8000,aloop=" +
                     std::to_string(kRepeats) + ":1e6 -f s16le -"));
    return pcm;
}

/// With `dtx` the voice detector runs, as in an export.
test::Bytes encode(bool dtx) {
    TOLV_AMRNBEncContext* encoder = TOLV_AMRNBEncCreate();
    const TOLV_AMRNBEncParams params{MR122, dtx, kAmrNbStorageFormat};
    if (TOLV_AMRNBEncInit(encoder, &params) != 0) std::abort();
    test::Bytes stream;
    std::array<uint8_t, kAmrNbMaxFrameBytes> frame;
    // An incomplete frame at the end is left out.
    for (size_t start = 0; start + kAmrNbFrameSamples <= speech().size(); start += kAmrNbFrameSamples) {
        uint32_t length = 0;
        TOLV_AMRNBEncode(encoder, &speech()[start], kAmrNbFrameSamples, frame.data(), &length);
        // Only the bytes that the encoder reported are kept, since frames can be shorter than the
        // array when `dtx` is on.
        stream.insert(stream.end(), frame.begin(), frame.begin() + length);
    }
    TOLV_AMRNBEncDeinit(encoder);
    return stream;
}

void decode(const test::Bytes& stream) {
    TOLV_AMRNBDecContext* decoder = Decoder_Interface_init();
    std::array<int16_t, kAmrNbFrameSamples> pcm;
    uint32_t consumed = 0;
    // The decoder reports how many bytes it took, so this loop needs no fixed frame size, unlike
    // decodeWithLibavcodec.
    for (size_t start = 0; start < stream.size(); start += consumed) {
        if (TOLV_AMRNBDecode(decoder, &stream[start], 0, pcm.data(), &consumed) != 0) std::abort();
    }
    Decoder_Interface_exit(decoder);
}

void decodeWithLibavcodec(const test::Bytes& stream) {
    const AVCodec* codec = avcodec_find_decoder_by_name("amrnb");
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet is allocated with the padding that libavcodec requires after the data, then
    // refilled for every frame.
    if (avcodec_open2(context, codec, nullptr) != 0 || av_new_packet(packet, kFrameBytes) != 0) std::abort();
    for (size_t start = 0; start < stream.size(); start += kFrameBytes) {
        std::copy_n(&stream[start], kFrameBytes, packet->data);
        // Each AMR packet holds one frame, so one receive follows each send and anything else
        // aborts.
        if (avcodec_send_packet(context, packet) != 0 || avcodec_receive_frame(context, frame) != 0) std::abort();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&context);
}

NUVOREL_COMPARISON(AmrNbDecode) {
    const test::Bytes stream = encode(false);
    bench::compare(
        state, bench::Clock::kCpu, 1, [&] { decode(stream); }, [&] { decodeWithLibavcodec(stream); });
}

NUVOREL_COMPARISON(AmrNbEncodeAgainstDecode) {
    // The peer steps through the stream in blocks of 32 bytes, so its input is encoded without
    // `dtx`. Only the encoding under test runs the voice detector.
    const test::Bytes stream = encode(false);
    bench::compare(
        state, bench::Clock::kCpu, 8, [] { encode(true); }, [&] { decodeWithLibavcodec(stream); });
}

}  // namespace
