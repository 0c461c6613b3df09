// The analysis windows: half a Hamming window rising, then a shorter fall.
#pragma once

#include "common/formulas.h"

namespace nuvorel::amrnb {

inline constexpr int kWindowLength = 240;
using Window = std::array<int16_t, kWindowLength>;

/// Falls as a quarter of a cosine.
constexpr Window asymmetricWindow(int rise) {
    return math::tabulate<int16_t, kWindowLength>([rise](int n) {
        const double value = n < rise ? 0.54 - 0.46 * math::cos(2 * pi * n / (2 * rise - 1))
                                      : math::cos(2 * pi * (n - rise) / (4 * (kWindowLength - rise) - 1));
        return math::round(INT16_MAX * value);
    });
}

inline constexpr Window kWindow200And40 = asymmetricWindow(200);
inline constexpr Window kWindow232And8 = asymmetricWindow(232);
inline constexpr Window kWindow160And80 = math::tabulate<int16_t, kWindowLength>([](int n) {
    const double cosine = n < 160 ? -math::cos(pi * n / 159) : math::cos(pi * (n - 160) / 79);
    return math::round(INT16_MAX * (0.54 + 0.46 * cosine));
});

}  // namespace nuvorel::amrnb
