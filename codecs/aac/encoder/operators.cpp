/*
 * Takes binary logarithms by splitting off the exponent and interpolating the fraction in a table.
 */
#include "encoder/operators.h"

#include "common/table_math.h"

namespace nuvorel::aac {
namespace {

constexpr int kLogSteps = 32;
constexpr auto AACEnc_tablog = fixedTable<int16_t, kLogSteps + 1>(
    0, [](int i) { return INT16_MAX * math::log(1 + static_cast<double>(i) / kLogSteps) / std::numbers::ln2; });

}  // namespace

Logarithm AACEnc_Log2(int32_t value) {
    if (value <= 0) return {0, 0};
    const int exponent = bitLength(value) - 1;
    const int32_t normalised = value << (30 - exponent);
    // The five bits below the leading one pick the step: 3 gives exponent 1 and step 16, a
    // fraction of about 0.585.
    const int step = (normalised >> 25) - kLogSteps;
    const auto between = static_cast<int16_t>(normalised >> 10 & 0x7FFF);
    const int16_t rise = AACEnc_sub(AACEnc_tablog[step + 1], AACEnc_tablog[step]);
    return {exponent, AACEnc_add(AACEnc_tablog[step], AACEnc_mult(rise, between))};
}

}  // namespace nuvorel::aac
