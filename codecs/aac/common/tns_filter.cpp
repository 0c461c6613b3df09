/*
 * Turns coded TNS indices into direct-form filter coefficients: each index is looked up as a
 * reflection coefficient, which then lengthens the filter by one.
 */
#include "common/tns_filter.h"

#include "common/fixed_point.h"
#include "common/table_math.h"

namespace nuvorel::aac {
namespace {

/// From the lowest index, -kSteps, upward.
template <int kSteps>
constexpr auto kReflections = fixedTable<int32_t, 2 * kSteps>(30, [](int position) {
    // The two signs are scaled differently because there is one more negative index. With 4 steps,
    // -4 gives sin(-80°) and 3 gives sin(77.1°), so the magnitude stays below 1.
    const int index = position - kSteps;
    return math::sin(index * kPi / 2 / (index < 0 ? kSteps + 0.5 : kSteps - 0.5));
});

int64_t timesQ30(int32_t value, int32_t factor) {
    return (int64_t{value} * factor + (1 << 29)) >> 30;
}

}  // namespace

// The index must lie from -4 to 3 at low resolution, else from -8 to 7.
int32_t tnsReflection(int index, int resolution) {
    return resolution == kTnsLowResolution ? kReflections<4>[index + 4] : kReflections<8>[index + 8];
}

void AACEnc_stepUp(std::span<const int8_t> indices, int resolution, int32_t one, int32_t* coefficients) {
    coefficients[0] = one;
    int order = 0;
    for (const int8_t index : indices) {
        const int32_t reflection = tnsReflection(index, resolution);
        coefficients[++order] = 0;
        // Working inward in pairs allows the update in place, as both old values are read before
        // either is overwritten. In the middle, both writes store the same value.
        for (int low = 0, high = order; low <= high; ++low, --high) {
            const int32_t a = coefficients[low];
            const int32_t b = coefficients[high];
            coefficients[low] = saturate32(a + timesQ30(b, reflection));
            coefficients[high] = saturate32(b + timesQ30(a, reflection));
        }
    }
}

}  // namespace nuvorel::aac
