// What libavformat knows of a stream, in the framework's keys.
#pragma once

#include "media/extractor/demuxer.h"
#include "media/extractor/track_source.h"

namespace nuvorel::host {

/// @return whether the stream is audio, or video other than cover art, and has times: an MP4 track whose media header
/// gives a time scale of 0, which libavformat takes for 1, is refused, and so is one of 1, which it cannot be told
/// from.
bool isTrack(const AVFormatContext& file, const AVStream& stream);

Track describeTrack(const AVFormatContext& file, const AVStream& stream);

bool isEncrypted(Demuxer& demuxer);

}  // namespace nuvorel::host
