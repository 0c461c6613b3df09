// The threads over which the stand-ins spread a 2-D block's work, as a device's block works beside the CPU. They live
// in the platform library, so that a process has one set of them, which outlives any stand-in that is unloaded.
#pragma once

#include <functional>

#include "nuvorel/api.h"

namespace nuvorel::blit {

/// The calling thread and the helper. More lanes cost more in waking them than they save on a picture of 1080p.
inline constexpr int kLanes = 2;

/// Runs `task(index, lane)` once for each index below `count`, on the calling thread and on the helpers, and returns
/// when all have ended. `lane` is below kLanes and is used by one task at a time, so that a task may use scratch memory
/// of its lane's. The helpers are started on the first call and sleep between calls. Any thread may call it; calls
/// from several threads take turns.
NUVOREL_API void spread(int count, const std::function<void(int index, int lane)>& task);

}  // namespace nuvorel::blit
