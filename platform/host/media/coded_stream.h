// What a track tells its decoder beyond the public keys. It travels in the metadata of the format and of each sample.
#pragma once

#include "media/buffer_lender.h"
#include "media/libav.h"

namespace nuvorel::host {

void attachCodecParameters(MetaData& format, const AVCodecParameters& parameters);

/// Marks a track whose samples carry a time only where the container says exactly where their sound starts: any
/// other has none, and is placed by the count of what comes before it.
void markTimedByPages(MetaData& format);
bool isTimedByPages(const MetaData& format);

/// In a packet's flags, beside libavcodec's own: the packet's sound does not follow on from that of the packet before
/// it, since what lay between them was lost.
inline constexpr int kPacketFollowsHole = 1 << 30;

/// How a video decoder shares its work among the cores. Frame threads each decode a picture of their own, so the first
/// picture after an opening or a flush comes out only once every thread has been given one. Slice threads share each
/// picture, which comes out as soon as it is decoded.
enum class DecoderThreads { kFrames, kSlices };

/// @return an open decoder that works in microseconds; null when the format is no track's or the codec refuses it.
CodecContext openDecoder(const MetaData& format, DecoderThreads threads = DecoderThreads::kFrames);

/// @param packet has its times in microseconds.
/// @param time is what the sample shows as kKeyTime.
MediaBufferPtr toSample(const AVPacket& packet, int64_t time, MediaBufferLender& lender);

/// The reverse. @return null when memory is exhausted.
Packet toPacket(const MediaBuffer& sample);

}  // namespace nuvorel::host
