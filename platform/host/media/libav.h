// FFmpeg's libraries, with owners for their objects.
#pragma once

#include <algorithm>
#include <memory>
#include <span>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "nuvorel/platform/media/MediaSource.h"

namespace nuvorel::host {

// This back end implements the framework, so it speaks in the framework's names.
using namespace android;

using ByteView = std::span<const uint8_t>;

inline constexpr AVRational kMicroseconds{1, 1'000'000};

/// A track whose times are late by more microseconds than this has a real gap. Less comes of priming, reordering and
/// containers' coarse clocks.
inline constexpr int64_t kLongestJitter = 150'000;

/// Cuts a time that a file or a caller gave down to some years, so that no sum of a few of them overflows.
constexpr int64_t boundedTime(int64_t microseconds) {
    constexpr int64_t kLimit = int64_t{1} << 48;
    return std::clamp(microseconds, -kLimit, kLimit);
}

inline int64_t toMicroseconds(int64_t ticks, AVRational timeBase) {
    return boundedTime(av_rescale_q(ticks, timeBase, kMicroseconds));
}

/// Frees an object with a function that takes either the pointer or, to clear it, its address.
template <auto free>
struct FreeWith {
    template <class T>
    void operator()(T* object) const {
        if constexpr (std::is_invocable_v<decltype(free), T**>) {
            free(&object);
        } else {
            free(object);
        }
    }
};

using CodecContext = std::unique_ptr<AVCodecContext, FreeWith<avcodec_free_context>>;
using Frame = std::unique_ptr<AVFrame, FreeWith<av_frame_free>>;
using Packet = std::unique_ptr<AVPacket, FreeWith<av_packet_free>>;

inline ByteView bytesOf(const AVPacket& packet) {
    return {packet.data, static_cast<size_t>(packet.size)};
}

/// @return a packet with a copy of `bytes`; null when memory is exhausted.
Packet makePacket(ByteView bytes);

/// Gives a codec context or a stream's parameters a copy of their configuration.
bool setExtradata(uint8_t*& extradata, int& size, ByteView bytes);

/// @return the data under `key`; empty when there is none.
ByteView findBytes(const MetaData& metaData, uint32_t key);

/// Keeps the libraries from writing to standard error.
void silenceLibav();

/// Opens `codec` as avcodec_open2 does. The threads that libavcodec and x264 start for it take the name of the thread
/// that starts them, so they get `name` for the while, and a profile or `top -H` tells them apart.
int openCodec(AVCodecContext& context, const AVCodec* codec, const char* name);

}  // namespace nuvorel::host
