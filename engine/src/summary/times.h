// Times and lengths are unsigned milliseconds.
#pragma once

#include <cstdint>

#include "services/saturate.h"

namespace nuvorel {

inline constexpr uint32_t kSecond = 1000;

/// The part of a file that an item uses, or a piece of it.
struct TimeRange {
    uint32_t start;
    uint32_t end;

    /// 0 when the end comes before the start.
    constexpr uint32_t length() const { return end > start ? end - start : 0; }
};

/// Of anything that has a Start_time and an End_time.
constexpr TimeRange rangeOf(const auto& item) {
    return {item.Start_time, item.End_time};
}

constexpr uint32_t distanceBetween(uint32_t a, uint32_t b) {
    return a > b ? a - b : b - a;
}

/// Stays at the largest time instead of wrapping.
constexpr uint32_t addTimes(uint32_t time, uint64_t length) {
    return saturate<uint32_t>(time + length);
}

/// Compares as signed numbers, so that a time stamp a little before 0 does not pass for the end of a clip.
constexpr bool isAfter(uint32_t time, uint32_t other) {
    return static_cast<int32_t>(time) > static_cast<int32_t>(other);
}

}  // namespace nuvorel
