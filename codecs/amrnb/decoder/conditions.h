#pragma once

#include "common/frame.h"

namespace nuvorel::amrnb {

struct FrameQuality {
    bool bad = false;       ///< Lost or beyond use.
    bool degraded = false;  ///< Used, though it may have errors.
};

inline constexpr int kLongestLoss = 6;

/// What a speech frame is decoded under. It steers concealment and smoothing.
struct Conditions {
    /// In this frame or the one before.
    bool afterLoss() const { return current.bad || previous.bad; }
    bool unreliable() const { return afterLoss() || (current.degraded && previous.degraded); }

    /// The lowest rates get help with background noise, where errors stand out: once the signal has been unvoiced for
    /// more than `frames`.
    bool lowRateNoise(int frames = -1) const { return mode <= MR59 && inNoise && unvoicedFrames > frames; }

    AMRNBMode mode = MR475;
    FrameQuality current;
    FrameQuality previous;
    int lossCount = 0;  ///< Rises with each bad frame, up to kLongestLoss.
    bool inNoise = false;
    int unvoicedFrames = 0;
};

}  // namespace nuvorel::amrnb
