// Where the device's paths really are.
#pragma once

#include <climits>

#include "nuvorel/api.h"

namespace nuvorel::platform {

/// A path that can be handed to the operating system.
struct SystemPath {
    char text[PATH_MAX];

    const char* c_str() const { return text; }
};

/// Every path that the engine opens, creates or removes passes through here. A device answers the path itself; the
/// host moves external storage and the application's data folder below a private directory, and finds the system
/// folder beside its own library. Any thread may call it.
/// @return the empty path, which no system call accepts, when `devicePath` is null or too long.
NUVOREL_API SystemPath systemPath(const char* devicePath);

}  // namespace nuvorel::platform
