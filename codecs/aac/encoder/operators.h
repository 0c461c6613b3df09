// The encoder's saturating scalar operators.
#pragma once

#include <cstdint>

#include "common/fixed_point.h"

namespace nuvorel::aac {

constexpr int32_t sat2(int64_t product) {
    return saturate32(2 * product);
}

constexpr int16_t AACEnc_add(int16_t a, int16_t b) {
    return saturate16(a + b);
}

constexpr int16_t AACEnc_sub(int16_t a, int16_t b) {
    return saturate16(a - b);
}

constexpr int16_t AACEnc_mult(int16_t a, int16_t b) {
    return saturate16(a * b >> 15);
}

constexpr int16_t AACEnc_abs_s(int16_t a) {
    return saturate16(saturatedMagnitude(a));
}

/// In all four shifts a negative count goes the other way.
constexpr int32_t AACEnc_L_shr(int32_t value, int count) {
    return shiftRight(value, count);
}

constexpr int32_t AACEnc_L_shl(int32_t value, int count) {
    return shiftRight(value, -count);
}

constexpr int16_t AACEnc_shr(int16_t value, int count) {
    return saturate16(AACEnc_L_shr(value, count));
}

constexpr int16_t AACEnc_shl(int16_t value, int count) {
    return AACEnc_shr(value, -count);
}

/// @return a / b in Q15; 0 unless 0 <= a <= b and b > 0.
constexpr int16_t AACEnc_div_s(int16_t a, int16_t b) {
    return a <= 0 || a > b ? int16_t{0} : saturate16((a << 15) / b);
}

/// @return `numerator` x 2^`fractionBits` / `denominator`, or the numerator when the denominator is 0.
constexpr int32_t AACEnc_mydiv(int32_t numerator, int32_t denominator, int fractionBits) {
    return denominator == 0 ? numerator : saturate32((int64_t{numerator} << fractionBits) / denominator);
}

/// The top 31 bits of a 32-bit value, in two parts that 16-bit multiplies can take.
struct DoublePrecision {
    int16_t hi;
    int16_t lo;
};

constexpr DoublePrecision AACEnc_L_Extract(int32_t value) {
    return {static_cast<int16_t>(value >> 16), static_cast<int16_t>(value >> 1 & 0x7FFF)};
}

constexpr int32_t AACEnc_L_Comp(DoublePrecision value) {
    return saturate32((int64_t{value.hi} << 16) + 2 * value.lo);
}

/// The product of two Q31 values.
constexpr int32_t AACEnc_Mpy_32(DoublePrecision a, DoublePrecision b) {
    const int32_t partial = saturate32(int64_t{sat2(a.hi * b.hi)} + 2 * AACEnc_mult(a.hi, b.lo));
    return saturate32(int64_t{partial} + 2 * AACEnc_mult(a.lo, b.hi));
}

/// The quotient in Q31 of a non-negative `numerator` and a larger, normalised `denominator`.
constexpr int32_t AACEnc_Div_32(int32_t numerator, DoublePrecision denominator) {
    // One Newton step, 1/d = e (2 - d e), improves the 16-bit estimate e.
    const DoublePrecision estimate{AACEnc_div_s(INT16_MAX / 2, denominator.hi), 0};
    const int32_t correction = saturate32(int64_t{INT32_MAX} - AACEnc_Mpy_32(denominator, estimate));
    const int32_t reciprocal = AACEnc_Mpy_32(AACEnc_L_Extract(correction), estimate);
    return AACEnc_L_shl(AACEnc_Mpy_32(AACEnc_L_Extract(numerator), AACEnc_L_Extract(reciprocal)), 2);
}

struct Logarithm {
    int exponent;
    int fraction;  ///< Q15.

    constexpr int32_t inQ15() const { return (exponent << 15) + fraction; }
};

/// To base 2; zero for a `value` that is not positive.
Logarithm AACEnc_Log2(int32_t value);

}  // namespace nuvorel::aac
