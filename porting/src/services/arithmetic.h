#pragma once

#include <concepts>
#include <type_traits>

namespace nuvorel {

/// @return `value` / `divisor`, rounded up. Neither may be negative.
template <std::integral T>
constexpr T divideRoundingUp(T value, std::type_identity_t<T> divisor) {
    return (value + divisor - 1) / divisor;
}

/// @return the first multiple of `step` that is not below `value`. Neither may be negative.
template <std::integral T>
constexpr T alignUp(T value, std::type_identity_t<T> step) {
    return divideRoundingUp(value, step) * step;
}

}  // namespace nuvorel
