// Which codec a track carries, by the first sample entry of its stsd box.
#pragma once

#include <cstdint>
#include <optional>

#include "container/reader_3gp_RE/box_walk.h"
#include "nuvorel/rw_types.h"
#include "services/heap.h"

namespace nuvorel::container {

enum class Identification {
    kUsable,
    kUnusable,  ///< The file is read as if it had no such track.
    kNoMemory,
};

struct VideoFormat {
    rw_codec_type codec = RW_CODEC_NONE;
    BoxType entryType{};
    HeapArray<uint8_t> mp4v_stsd;  ///< The whole box, for mp4v and avc1.
};

struct AudioFormat {
    rw_codec_type codec = RW_CODEC_NONE;
    HeapArray<uint8_t> stsd;  ///< The whole box, where the caller is to be given it; at most kRwStsdBytes.
    AudioSpecificConfig aac;
    QcelpFormat qcelp{};
    uint32_t qcelpRateCount = 0;
    uint8_t framesPerSample = 0;
};

Identification find_video_codec_type(InputFile& file, const TrackBoxes& boxes, VideoFormat& format);
Identification find_audio_codec_type(InputFile& file, const TrackBoxes& boxes, AudioFormat& format);

/// @return where the first chunk lies; nothing for a track without one.
std::optional<uint32_t> firstChunkPosition(InputFile& file, const TrackBoxes& boxes);

}  // namespace nuvorel::container
