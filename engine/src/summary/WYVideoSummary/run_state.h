#pragma once

#include <atomic>
#include <cstdint>

namespace nuvorel {

enum class SummarizerState : uint32_t {
    kIdle = 0,
    kRunning = 1,
    kStopRequested = 2,
};

/// What the steps of a procedural run need to know of it.
struct RunSettings {
    const std::atomic<SummarizerState>& state;
    uint32_t faceShare;  ///< 100 - the mode, wrapped.

    bool stopRequested() const { return state == SummarizerState::kStopRequested; }
    uint32_t facePercent() const { return faceShare > 100 ? faceShare % 100 : faceShare; }
};

}  // namespace nuvorel
