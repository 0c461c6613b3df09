#pragma once

#include <cstdint>
#include <optional>

#include "container/reader_3gp_RE/movie.h"

namespace nuvorel::container {

/// Moves both tracks to `time`, in milliseconds, as get_frame_nums_for_time_RE does. An estimate does not look at the
/// pictures of a track without stss. @return the time at which the video resumes; `time` without video.
std::optional<uint32_t> seekMovie(Movie& movie, uint32_t time, bool previousSync, Purpose purpose);

}  // namespace nuvorel::container
