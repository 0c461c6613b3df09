// One open file, as a reader and an estimate both need it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "container/reader_3gp_RE/codec_identification.h"
#include "container/reader_3gp_RE/seek_tables.h"
#include "container/reader_3gp_RE/speech_frames.h"
#include "container/reader_3gp_RE/track_reader.h"
#include "services/heap.h"

namespace nuvorel::container {

struct Track {
    TrackBoxes boxes;
    uint32_t timeScale = 0;  ///< Never 0 once the track is open.
    uint32_t milliseconds = 0;
    TrackReader frames;
};

struct VideoTrack : Track {
    VideoFormat format;
    int16_t width = 0;
    int16_t height = 0;
    SyncTable syncTable;
};

struct AudioTrack : Track {
    AudioFormat format;
    RunIndex runIndex;
    SpeechFrames speechFrames;
};

/// Its tracks point at its file, so it stays where it is.
struct Movie : HeapAllocated {
    Movie(Descriptor descriptor, uint64_t size) : file(std::move(descriptor), size) {}
    Movie(const Movie&) = delete;
    Movie& operator=(const Movie&) = delete;

    InputFile file;
    uint32_t timeScale = 0;
    uint32_t duration = 0;
    std::optional<VideoTrack> video;
    std::optional<AudioTrack> audio;
};

/// Clears the abort flag first. @return the file with at least one track, each at its first frame; null when it is
/// damaged, memory is exhausted or the flag was raised meanwhile.
std::unique_ptr<Movie> openMovie(const char* path, Purpose purpose);

bool isAborted();

}  // namespace nuvorel::container
