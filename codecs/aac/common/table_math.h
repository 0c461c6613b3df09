// The functions that the formula tables need, for use at compile time: no table depends on a machine's math library.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

namespace nuvorel::aac::table {

inline constexpr double kPi = std::numbers::pi;

constexpr double power(double base, int exponent) {
    double result = 1;
    for (; exponent > 0; --exponent) result *= base;
    for (; exponent < 0; ++exponent) result /= base;
    return result;
}

/// For angles within two turns of 0.
constexpr double sine(double angle) {
    double sum = 0;
    double term = angle;
    for (int n = 2; sum + term != sum; n += 2) {
        sum += term;
        term *= -angle * angle / (n * (n + 1));
    }
    return sum;
}

constexpr double cosine(double angle) {
    return sine(kPi / 2 - angle);
}

/// Newton's iteration falls towards the root from above, until rounding stops it.
template <int kDegree>
constexpr double root(double value) {
    static_assert(kDegree == 2 || kDegree == 3);
    if (value <= 0) return 0;
    double guess = 1;
    while (guess * guess * (kDegree == 3 ? guess : 1) < value) guess *= 2;
    for (;;) {
        const double next = ((kDegree - 1) * guess + value / (kDegree == 3 ? guess * guess : guess)) / kDegree;
        if (next >= guess) return guess;
        guess = next;
    }
}

constexpr double fourthRoot(double value) {
    return root<2>(root<2>(value));
}

constexpr double threeQuartersPower(double value) {
    return fourthRoot(value * value * value);
}

constexpr double fourThirdsPower(double value) {
    return value * root<3>(value);
}

/// For values from 1 to 2: each squaring shifts one bit of the logarithm out.
constexpr double binaryLog(double value) {
    double result = 0;
    for (int bit = 1; bit <= 40; ++bit) {
        value *= value;
        if (value < 2) continue;
        value /= 2;
        result += power(2, -bit);
    }
    return result;
}

/// Rounds `value` to `fractionBits` and limits it to what T holds.
template <class T>
constexpr T toFixed(double value, int fractionBits) {
    const double scaled = value * static_cast<double>(int64_t{1} << fractionBits);
    if (scaled >= std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
}

/// @return formula(0), formula(1) and so on in fixed point.
template <class T, size_t kSize, class Formula>
constexpr std::array<T, kSize> tabulate(int fractionBits, Formula formula) {
    std::array<T, kSize> values{};
    for (size_t i = 0; i < kSize; ++i) values[i] = toFixed<T>(formula(static_cast<int>(i)), fractionBits);
    return values;
}

}  // namespace nuvorel::aac::table
