#pragma once

#include <optional>
#include <span>
#include <string>

#include "options.h"

/// Looks at each clip before the export, as the engine will when it opens them, and says on standard error what a
/// clip loses on the way, such as a sound that cannot be decoded.
/// @return why the first clip that cannot be exported fails, as the end of a sentence that names it; nothing when
/// all of them can be.
std::optional<std::string> findUnusableClip(std::span<const Clip> clips);
