#pragma once

#include <concepts>
#include <limits>
#include <utility>

namespace nuvorel {

/// @return `value` without its fraction, or the nearest number that `To` has; the lowest for a NaN.
template <std::integral To, class From>
constexpr To saturate(From value) {
    constexpr To kLowest = std::numeric_limits<To>::min();
    constexpr To kHighest = std::numeric_limits<To>::max();
    if constexpr (std::floating_point<From>) {
        if (!(value > static_cast<From>(kLowest))) return kLowest;
        if (value >= static_cast<From>(kHighest)) return kHighest;
    } else {
        if (std::cmp_less(value, kLowest)) return kLowest;
        if (std::cmp_greater(value, kHighest)) return kHighest;
    }
    return static_cast<To>(value);
}

}  // namespace nuvorel
