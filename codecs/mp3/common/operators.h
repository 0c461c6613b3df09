// The fixed-point operators, inline for the decoder's own use; nuvorel/mp3_operators.h describes each one.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "services/constexpr_math.h"

namespace nuvorel::mp3 {

constexpr int32_t L_shl(int32_t value, int32_t count) {
    return static_cast<uint32_t>(count) < 32 ? static_cast<int32_t>(static_cast<uint32_t>(value) << count) : 0;
}

constexpr int32_t L_shr(int32_t value, int32_t count) {
    return value >> std::min(static_cast<uint32_t>(count), 31U);
}

constexpr int32_t L_shl_dir(int32_t value, int32_t count) {
    return count > 0 ? L_shl(value, count) : L_shr(value, -std::max(count, -31));
}

constexpr int32_t normalize(int32_t value) {
    return std::countl_zero(static_cast<uint32_t>(value < 0 ? ~value : value)) - 1;
}

// The sums find an overflow from the signs and not in 64 bits, so that loops of them vectorise.
constexpr int32_t L_add(int32_t a, int32_t b) {
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    return ((a ^ sum) & (b ^ sum)) < 0 ? (a >> 31) ^ INT32_MAX : sum;
}

constexpr int32_t L_sub(int32_t a, int32_t b) {
    const auto difference = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    return ((a ^ b) & (a ^ difference)) < 0 ? (a >> 31) ^ INT32_MAX : difference;
}

constexpr int32_t L_abs(int32_t value) {
    return value < 0 ? L_sub(0, value) : value;
}

constexpr int32_t L_mult(int32_t a, int32_t b) {
    const int32_t product = static_cast<int16_t>(a) * static_cast<int16_t>(b);
    return L_add(product, product);
}

constexpr int32_t mult_32_32(int32_t a, int32_t b) {
    const auto high = static_cast<int32_t>(int64_t{a} * b >> 32);
    return L_add(high, high);
}

/// (value x factor) >> kShift, for a result that is known to fit.
template <int kShift>
constexpr int32_t product(int32_t value, int32_t factor) {
    return static_cast<int32_t>(int64_t{value} * factor >> kShift);
}

constexpr int32_t mpy_32_16(int32_t a, int32_t b) {
    return L_shl(product<16>(a, static_cast<int16_t>(b)), 1);
}

/// A table constant with kBits fractional bits.
template <int kBits>
constexpr int32_t toFixed(double value) {
    return static_cast<int32_t>(constexpr_math::round(value * static_cast<double>(int64_t{1} << kBits)));
}

/// The cosine and sine of pi x `numerator` / `denominator`.
constexpr double cosPi(int numerator, int denominator) {
    return constexpr_math::cos(std::numbers::pi * numerator / denominator);
}

constexpr double sinPi(int numerator, int denominator) {
    return constexpr_math::sin(std::numbers::pi * numerator / denominator);
}

/// The OR of the magnitudes, whose top bit is that of the largest. No value may be INT32_MIN.
inline int32_t magnitudeBits(std::span<const int32_t> values) {
    int32_t bits = 0;
    for (const int32_t value : values) bits |= value < 0 ? -value : value;
    return bits;
}

/// L_shl_dir on every value.
inline void shiftAll(std::span<int32_t> values, int count) {
    if (count > 0) {
        for (int32_t& value : values) value = L_shl(value, count);
    } else if (count < 0) {
        for (int32_t& value : values) value = L_shr(value, -count);
    }
}

}  // namespace nuvorel::mp3
