// Elementary functions for building tables at compile time, good to about 14 digits. They use only the four basic
// operations, so a table comes out the same with every compiler and on every architecture.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <numbers>

namespace nuvorel::constexpr_math {

/// Halves go away from zero.
constexpr int64_t round(double x) {
    return static_cast<int64_t>(x < 0 ? x - 0.5 : x + 0.5);
}

constexpr double cos(double x) {
    constexpr double kTurn = 2 * std::numbers::pi;
    x -= kTurn * static_cast<double>(round(x / kTurn));
    double sum = 1;
    double term = 1;
    for (int n = 2; n <= 30; n += 2) {
        term *= -x * x / (n * (n - 1));
        sum += term;
    }
    return sum;
}

constexpr double sin(double x) {
    return cos(x - std::numbers::pi / 2);
}

constexpr double exp(double x) {
    int64_t doublings = round(x / std::numbers::ln2);
    x -= std::numbers::ln2 * static_cast<double>(doublings);
    double sum = 1;
    double term = 1;
    for (int n = 1; n <= 15; ++n) {
        term *= x / n;
        sum += term;
    }
    for (; doublings > 0; --doublings) sum *= 2;
    for (; doublings < 0; ++doublings) sum /= 2;
    return sum;
}

/// `x` is positive.
constexpr double log(double x) {
    int doublings = 0;
    for (; x > 1.5; x /= 2) ++doublings;
    for (; x < 0.75; x *= 2) --doublings;
    const double ratio = (x - 1) / (x + 1);
    double sum = 0;
    double power = ratio;
    for (int n = 1; n <= 23; n += 2) {
        sum += power / n;
        power *= ratio * ratio;
    }
    return 2 * sum + doublings * std::numbers::ln2;
}

/// `base` is positive.
constexpr double pow(double base, double exponent) {
    return exp(exponent * log(base));
}

/// @return entry(0), entry(1) and so on.
template <class T, size_t kSize, class Entry>
constexpr std::array<T, kSize> tabulate(Entry entry) {
    std::array<T, kSize> table{};
    for (size_t i = 0; i < kSize; ++i) table[i] = static_cast<T>(entry(static_cast<int>(i)));
    return table;
}

}  // namespace nuvorel::constexpr_math
