// Formula tables are computed at compile time, so none depends on a machine's math library.
#pragma once

#include <algorithm>
#include <limits>
#include <numbers>

#include "services/constexpr_math.h"

namespace nuvorel::aac {

namespace math = constexpr_math;

inline constexpr double kPi = std::numbers::pi;

/// For bases that are not negative.
constexpr double raise(double base, double exponent) {
    return base == 0 ? 0 : math::pow(base, exponent);
}

/// Rounds `value` to `fractionBits`; what is too large for T becomes its maximum.
template <class T>
constexpr T toFixed(double value, int fractionBits) {
    const int64_t rounded = math::round(value * static_cast<double>(int64_t{1} << fractionBits));
    return static_cast<T>(std::min<int64_t>(rounded, std::numeric_limits<T>::max()));
}

/// @return formula(0), formula(1) and so on in fixed point.
template <class T, size_t kSize, class Formula>
constexpr std::array<T, kSize> fixedTable(int fractionBits, Formula formula) {
    return math::tabulate<T, kSize>([&](int i) { return toFixed<T>(formula(i), fractionBits); });
}

}  // namespace nuvorel::aac
