// The fixed-point operators; nuvorel/amrnb_operators.h describes each one.
//
// Those that can saturate tell a `Flag`. The codec's own arithmetic uses none, so it shares nothing between threads
// and inlines to a few instructions.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace nuvorel::amrnb {

struct NoFlag {
    static constexpr void assign(bool /*saturated*/) {}
    static constexpr void raiseIf(bool /*saturated*/) {}
};

template <class Flag = NoFlag>
constexpr int16_t sature(int32_t value) {
    const int32_t limited = std::clamp<int32_t>(value, INT16_MIN, INT16_MAX);
    Flag::assign(limited != value);
    return static_cast<int16_t>(limited);
}

template <class Flag = NoFlag>
constexpr int32_t L_sature(int64_t value) {
    const int64_t limited = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    Flag::raiseIf(limited != value);
    return static_cast<int32_t>(limited);
}

/// The low 32 bits, for the sums that are meant not to saturate.
constexpr int32_t wrap(int64_t value) {
    return static_cast<int32_t>(value);
}

constexpr int16_t add(int16_t a, int16_t b) {
    return sature(a + b);
}

constexpr int16_t sub(int16_t a, int16_t b) {
    return sature(a - b);
}

constexpr int16_t negate(int16_t a) {
    return sature(-a);
}

constexpr int16_t abs_s(int16_t a) {
    return a < 0 ? negate(a) : a;
}

constexpr int16_t shl(int16_t a, int count) {
    return count < 0 ? static_cast<int16_t>(a >> std::min(-count, 15)) : sature(a << std::min(count, 16));
}

constexpr int16_t mult(int16_t a, int16_t b) {
    return static_cast<int16_t>(a * b >> 15);
}

constexpr int16_t mult_r(int16_t a, int16_t b) {
    return static_cast<int16_t>((a * b + 0x4000) >> 15);
}

constexpr int16_t extract_h(int32_t value) {
    return static_cast<int16_t>(value >> 16);
}

constexpr int norm_l(int32_t value) {
    return value == 0 ? 0 : std::countl_zero(static_cast<uint32_t>(value < 0 ? ~value : value)) - 1;
}

constexpr int16_t div_s(int16_t numerator, int16_t denominator) {
    if (numerator <= 0) return 0;
    return numerator >= denominator ? INT16_MAX : static_cast<int16_t>((numerator << 15) / denominator);
}

template <class Flag = NoFlag>
constexpr int32_t L_add(int32_t a, int32_t b) {
    return L_sature<Flag>(int64_t{a} + b);
}

template <class Flag = NoFlag>
constexpr int32_t L_sub(int32_t a, int32_t b) {
    return L_sature<Flag>(int64_t{a} - b);
}

template <class Flag = NoFlag>
constexpr int32_t L_mult(int16_t a, int16_t b) {
    return L_add<Flag>(a * b, a * b);
}

template <class Flag = NoFlag>
constexpr int32_t L_mac(int32_t sum, int16_t a, int16_t b) {
    return L_add<Flag>(sum, L_mult<Flag>(a, b));
}

template <class Flag = NoFlag>
constexpr int32_t L_msu(int32_t sum, int16_t a, int16_t b) {
    return L_sub<Flag>(sum, L_mult<Flag>(a, b));
}

template <class Flag = NoFlag>
constexpr int16_t round(int32_t value) {
    return extract_h(L_add<Flag>(value, 0x8000));
}

constexpr int32_t L_abs(int32_t value) {
    return value < 0 ? L_sub(0, value) : value;
}

template <class Flag = NoFlag>
constexpr int32_t L_shl(int32_t value, int count) {
    return count <= 0 ? value >> std::min(-count, 31) : L_sature<Flag>(int64_t{value} << std::min(count, 32));
}

template <class Flag = NoFlag>
constexpr int32_t L_shr_r(int32_t value, int count) {
    if (count > 31) return 0;
    return L_shl<Flag>(value, -count) + (count > 0 ? value >> (count - 1) & 1 : 0);
}

/// A 32-bit value as hi x 2^16 + lo x 2, which 16-bit multiplications can handle.
struct Halves {
    int16_t hi;
    int16_t lo;
};

constexpr Halves L_Extract(int32_t value) {
    return {extract_h(value), static_cast<int16_t>((value & 0xFFFF) >> 1)};
}

template <class Flag = NoFlag>
constexpr int32_t Mac_32_16(int32_t sum, Halves a, int16_t b) {
    return L_mac<Flag>(L_mac<Flag>(sum, a.hi, b), mult(a.lo, b), 1);
}

template <class Flag = NoFlag>
constexpr int32_t Mac_32(int32_t sum, Halves a, Halves b) {
    return L_mac<Flag>(Mac_32_16<Flag>(sum, b, a.hi), mult(a.lo, b.hi), 1);
}

template <class Flag = NoFlag>
constexpr int32_t Mpy_32(int32_t a, int32_t b) {
    return Mac_32<Flag>(0, L_Extract(a), L_Extract(b));
}

/// What Mac_32_16 adds, in one multiplication and left wide.
constexpr int64_t Mpy_32_16(int32_t a, int16_t b) {
    return (int64_t{a >> 1} * b >> 15) * 2;
}

constexpr int32_t Div_32(int32_t numerator, int32_t denominator) {
    const int16_t guess = div_s(0x3FFF, extract_h(denominator));
    const int32_t correction = wrap(INT32_MAX - Mpy_32_16(denominator, guess));
    return Mpy_32(numerator, wrap(Mpy_32_16(correction, guess))) << 2;
}

/// exponent + fraction / 32768.
struct Logarithm {
    int16_t exponent;
    int16_t fraction;
};

/// `normalised` is a value that was shifted left by `shift`.
Logarithm Log2_norm(int32_t normalised, int shift);
Logarithm Log2(int32_t value);
int32_t Pow2(Logarithm power);
/// Q30.
int32_t Inv_sqrt(int32_t value);
/// The root of `value` x 2^`shift`, both taken as Q31; `shift` is even.
int32_t sqrt_l_exp(int32_t value, int& shift);

/// The base-2 logarithm in Q10.
inline int32_t log2Q10(int32_t value) {
    const Logarithm log = Log2(value);
    return (log.exponent << 10) + L_shr_r(log.fraction, 5);
}

/// Splits a logarithm in Q16.
constexpr Logarithm logarithmOfQ16(int32_t value) {
    const Halves halves = L_Extract(value);
    return {halves.hi, halves.lo};
}

}  // namespace nuvorel::amrnb
