/*
 * Logarithm, power and roots by table. Each function normalises its argument or splits off the
 * exponent, interpolates between table entries and shifts the result into place.
 */
#include "common/operators.h"

#include <span>

#include "common/formulas.h"

namespace nuvorel::amrnb {
namespace {

// 32 intervals need 33 entries, since interpolate also reads the one after.
constexpr auto kLog2 = math::tabulate<int16_t, 33>(
    [](int i) { return math::round(INT16_MAX * math::log(1 + i / 32.0) / std::numbers::ln2); });
constexpr auto kPow2 = math::tabulate<int16_t, 33>([](int i) { return q15(math::pow(2, i / 32.0 - 1)); });
constexpr auto kInverseRoot = math::tabulate<int16_t, 49>([](int i) { return q15(math::pow(1 + i / 16.0, -0.5)); });
constexpr auto kRoot = math::tabulate<int16_t, 49>([](int i) { return q15(math::pow((16 + i) / 64.0, 0.5)); });

constexpr int32_t kQuarter = 1 << 29;
constexpr int32_t kHalf = 1 << 30;

/// Reads a Q15 table at `position`, which counts entries in Q25. @return Q31.
int32_t interpolate(std::span<const int16_t> table, int32_t position) {
    const int index = position >> 25;
    const int32_t between = position >> 10 & 0x7FFF;
    return (table[index] << 16) + 2 * (table[index + 1] - table[index]) * between;
}

}  // namespace

Logarithm Log2_norm(int32_t normalised, int shift) {
    // Zero and negative values end here and give a logarithm of 0.
    if (normalised < kHalf) return {};
    return {static_cast<int16_t>(30 - shift), extract_h(interpolate(kLog2, normalised - kHalf))};
}

Logarithm Log2(int32_t value) {
    const int shift = norm_l(value);
    return Log2_norm(value << shift, shift);
}

int32_t Pow2(Logarithm power) {
    // The table gives half of 2^fraction in Q31. For exponent 3 and fraction 0, 2^30 shifted by 27
    // is 8.
    return L_shr_r(interpolate(kPow2, (power.fraction & 0x7FFF) << 15), 30 - power.exponent);
}

int32_t Inv_sqrt(int32_t value) {
    if (value <= 0) return kHalf - 1;
    const int shift = norm_l(value);
    const int exponent = 30 - shift;
    // The extra shift leaves an even power of two to take the root of: 4 becomes 2^29, and the
    // result is about 0.5 in Q30.
    const int32_t normalised = value << shift >> (exponent % 2 == 0 ? 1 : 0);
    return interpolate(kInverseRoot, normalised - kQuarter) >> (exponent / 2 + 1);
}

int32_t sqrt_l_exp(int32_t value, int& shift) {
    shift = value > 0 ? norm_l(value) & ~1 : 0;
    return value > 0 ? interpolate(kRoot, (value << shift) - kQuarter) : 0;
}

}  // namespace nuvorel::amrnb
