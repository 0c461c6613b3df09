// Music for the audio codecs to work on, and FFmpeg's decoders in this process.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/command.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace nuvorel::bench {

/// Twenty seconds of chords over pink noise, with a beat.
inline std::string music() {
    // The two sides of the `|` are the left and right expressions, so the file is stereo at 44.1
    // kHz. Each channel's noise burst decays from the start of its own period, 0.5 s on the left
    // and 0.75 s on the right, so the beats coincide only every 1.5 s.
    return test::makeMedia(
        "music.wav",
        "-f lavfi -i \"aevalsrc='0.2*sin(1382*t)+0.1*sin(4140*t)+0.4*(random(0)-0.5)*exp(-40*mod(t,0.5))|"
        "0.2*sin(1740*t)+0.1*sin(4140*t)+0.3*(random(1)-0.5)*exp(-40*mod(t,0.75))':s=44100:d=20\" "
        "-f lavfi -i anoisesrc=c=pink:r=44100:a=0.2:d=20:seed=1 -filter_complex amix");
}

// FFmpeg's free functions take the address of a pointer so that they can null it. They get the
// address of the deleter's own parameter here, which leaves the unique_ptr's bookkeeping alone.
template <class T, void (*kFree)(T**)>
struct Freer {
    void operator()(T* object) const { kFree(&object); }
};

template <class T, void (*kFree)(T**)>
using Owned = std::unique_ptr<T, Freer<T, kFree>>;
using Codec = Owned<AVCodecContext, avcodec_free_context>;
using Frame = Owned<AVFrame, av_frame_free>;
using Packet = Owned<AVPacket, av_packet_free>;

/// Cuts a stream into frames of these sizes.
inline std::vector<Packet> packetsOf(const test::Bytes& stream, const std::vector<uint32_t>& sizes) {
    // The sizes must not add up to more than the stream holds, since `next` simply advances by
    // each of them.
    std::vector<Packet> packets;
    const uint8_t* next = stream.data();
    for (const uint32_t size : sizes) {
        AVPacket* packet = packets.emplace_back(av_packet_alloc()).get();
        // The packet gets a buffer of its own, with the padding that FFmpeg's decoders may read
        // behind the data. Pointing into `stream` would not provide it.
        EXPECT_EQ(av_new_packet(packet, static_cast<int>(size)), 0);
        std::copy_n(next, size, packet->data);
        next += size;
    }
    return packets;
}

// The context is opened without any stream parameters, so the packets must themselves carry what
// the decoder needs to configure itself. A failed assertion returns early, and the owners still
// free everything.
inline void decodePeer(const char* decoder, const std::vector<Packet>& packets) {
    const Codec codec(avcodec_alloc_context3(avcodec_find_decoder_by_name(decoder)));
    const Frame frame(av_frame_alloc());
    ASSERT_EQ(avcodec_open2(codec.get(), nullptr, nullptr), 0);
    for (const Packet& packet : packets) {
        ASSERT_EQ(avcodec_send_packet(codec.get(), packet.get()), 0);
        // Each packet must yield a frame at once; a decoder that holds frames back would fail
        // here. The one frame is reused, as receiving drops its former contents.
        ASSERT_EQ(avcodec_receive_frame(codec.get(), frame.get()), 0);
    }
}

}  // namespace nuvorel::bench
