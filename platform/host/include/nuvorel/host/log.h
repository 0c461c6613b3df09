// The host's log is quiet unless the environment sets NUVOREL_LOG=1, which sends it to standard error.
#pragma once

#include <functional>

#include "nuvorel/api.h"

namespace nuvorel::host {

/// Receives one line at a time, on the thread that wrote it. The tag of an untagged line is empty.
using LogListener = std::function<void(int priority, const char* tag, const char* text)>;

/// Has every later line passed to `listener` as well; an empty listener ends that.
NUVOREL_API void setLogListener(LogListener listener);

}  // namespace nuvorel::host
