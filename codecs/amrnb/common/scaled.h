#pragma once

#include <bit>
#include <cstdint>

#include "common/operators.h"

namespace nuvorel::amrnb {

/// mantissa x 2^exponent, for energies and their ratios, whose range no one fixed-point format covers.
class Scaled {
public:
    constexpr Scaled() = default;

    /// `value` x 2^`exponent`, kept to 30 bits.
    constexpr explicit Scaled(int64_t value, int exponent = 0) {
        if (value == 0) return;
        const int excess = static_cast<int>(std::bit_width(static_cast<uint64_t>(value < 0 ? -value : value))) - 30;
        mantissa_ = static_cast<int32_t>(excess > 0 ? value >> excess : value << -excess);
        exponent_ = exponent + excess;
    }

    constexpr int exponent() const { return exponent_; }
    constexpr bool positive() const { return mantissa_ > 0; }

    /// The value with `fractionBits` fractional bits, rounded down and saturated.
    constexpr int32_t toFixed(int fractionBits) const { return L_shl(mantissa_, exponent_ + fractionBits); }

    constexpr Scaled timesPowerOfTwo(int power) const { return Scaled(mantissa_, exponent_ + power); }

    constexpr Scaled operator*(Scaled other) const {
        return Scaled(int64_t{mantissa_} * other.mantissa_, exponent_ + other.exponent_);
    }

    /// Zero for a divisor of zero.
    constexpr Scaled operator/(Scaled other) const {
        if (other.mantissa_ == 0) return {};
        return Scaled((int64_t{mantissa_} << 30) / other.mantissa_, exponent_ - other.exponent_ - 30);
    }

    /// Zero for a negative value.
    Scaled squareRoot() const {
        const int evenUp = exponent_ % 2 == 0 ? 1 : 0;  // the root of a Q31 number needs an odd exponent
        int shift = 0;
        const int32_t root = sqrt_l_exp(mantissa_ >> evenUp, shift);
        return Scaled(root, (exponent_ + evenUp - shift - 31) / 2);
    }

    /// The base-2 logarithm in Q16; far below any other for zero.
    int32_t log2() const {
        const Logarithm log = Log2(mantissa_);
        return ((log.exponent + exponent_) << 16) + 2 * log.fraction;
    }

private:
    static constexpr int kExponentOfZero = -1000;

    int32_t mantissa_ = 0;
    int exponent_ = kExponentOfZero;
};

}  // namespace nuvorel::amrnb
