// For building tables at compile time.
#pragma once

#include <numbers>

#include "common/operators.h"
#include "services/constexpr_math.h"

namespace nuvorel::amrnb {

namespace math = constexpr_math;
using std::numbers::pi;

/// The nearest Q15 number; 1 becomes 32767.
constexpr int16_t q15(double value) {
    return sature(static_cast<int32_t>(math::round(value * 32768)));
}

}  // namespace nuvorel::amrnb
