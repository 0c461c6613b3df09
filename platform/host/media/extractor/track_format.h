// What libavformat knows of a stream, in the framework's keys.
#pragma once

#include "media/extractor/demuxer.h"
#include "media/extractor/track_source.h"

namespace nuvorel::host {

/// @return whether the stream is audio, or video other than cover art.
bool isTrack(const AVStream& stream);

Track describeTrack(const AVFormatContext& file, const AVStream& stream);

bool isEncrypted(Demuxer& demuxer);

}  // namespace nuvorel::host
