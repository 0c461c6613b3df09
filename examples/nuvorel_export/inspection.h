#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "options.h"

/// What is wrong with one clip of the storyboard.
struct Fault {
    size_t clip;         ///< From 0, in the storyboard's order.
    std::string reason;  ///< A sentence without its subject's name, such as "it was not found".
};

/// What the checks before an export found.
struct Inspection {
    std::optional<Fault> fault;      ///< The first clip that cannot be exported as asked.
    std::vector<std::string> notes;  ///< What clips lose on the way, such as a sound that cannot be decoded.
};

/// Looks at each clip as the engine will when it exports them, in the storyboard's order, and at how the options
/// suit it. Needs the 2-D back end, for the photographs.
Inspection inspect(const Options& options);

/// Looks for the clip behind an export's failure, as the engine opens and decodes each. It finds those whose file,
/// picture or sound does not open or decode.
/// @return the first such clip; nothing when every clip passes, or when `result` has another cause.
std::optional<Fault> findFailedClip(const Options& options, uint32_t result);

/// @return "clip 2, beach.mp4", by which the messages name a clip.
std::string nameOf(const Options& options, size_t clip);

/// @return "8.3 s", by which the messages give a time.
std::string seconds(uint32_t milliseconds);

/// @return the length of the film in a file, in milliseconds; 0 when there is none.
uint32_t filmLengthOf(const std::string& path);
