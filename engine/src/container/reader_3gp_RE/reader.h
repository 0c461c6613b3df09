// What lies behind a reader_info.
#pragma once

#include <memory>

#include "container/reader_3gp_RE/movie.h"
#include "container/reader_3gp_RE/video_configuration.h"
#include "nuvorel/reader_3gp_RE.h"
#include "services/heap.h"

namespace nuvorel::container {

struct Reader : reader_info, HeapAllocated {
    static Reader& of(reader_info* handle) { return *static_cast<Reader*>(handle); }

    std::unique_ptr<Movie> movie;  ///< Null while no file is open.
    VolSource vol;
    uint32_t missingPrefixBytes = 0;
};

// These answer null for a null handle, a reader without a file and a file without the track.

inline Movie* movieOf(reader_info* handle) {
    return handle != nullptr ? Reader::of(handle).movie.get() : nullptr;
}

inline VideoTrack* videoOf(reader_info* handle) {
    Movie* movie = movieOf(handle);
    return movie != nullptr && movie->video ? &*movie->video : nullptr;
}

inline AudioTrack* audioOf(reader_info* handle) {
    Movie* movie = movieOf(handle);
    return movie != nullptr && movie->audio ? &*movie->audio : nullptr;
}

}  // namespace nuvorel::container
