#pragma once

#include "common/filters.h"
#include "common/frame.h"

namespace nuvorel::amrnb {

/// A(z / g1) / A(z / g2): lowers the formants, under which an error is masked.
struct WeightingFilter {
    static WeightingFilter of(AMRNBMode mode, const Lpc& a) {
        static constexpr Powers kGamma1 = powersOf(0.94);
        static constexpr Powers kGamma1HighRate = powersOf(0.9);
        static constexpr Powers kGamma2 = powersOf(0.6);
        return {Weight_Ai(a, mode >= MR102 ? kGamma1HighRate : kGamma1), Weight_Ai(a, kGamma2)};
    }

    Lpc numerator;
    Lpc denominator;
};

}  // namespace nuvorel::amrnb
