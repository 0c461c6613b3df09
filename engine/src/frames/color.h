// The arithmetic between RGB and YUV. The two directions are not each other's inverse, and stored projects depend on
// the look of both.
#pragma once

#include <cstdint>

#include "frames/picture.h"
#include "services/constexpr_math.h"

namespace nuvorel::frames {

using constexpr_math::tabulate;

struct Rgb {
    int red;
    int green;
    int blue;

    constexpr Rgb operator+(Rgb other) const { return {red + other.red, green + other.green, blue + other.blue}; }
    constexpr Rgb operator-(Rgb other) const { return {red - other.red, green - other.green, blue - other.blue}; }
    constexpr Rgb operator*(int factor) const { return {red * factor, green * factor, blue * factor}; }

    /// Applies `change` to red, green and blue, in that order.
    template <class Change>
    constexpr Rgb map(Change change) const {
        return {change(red), change(green), change(blue)};
    }
};

// RGB to YUV: BT.601, studio range, in Q14.

struct MatrixRow {
    static constexpr int kShift = 14;
    static constexpr int kHalf = 1 << (kShift - 1);

    Rgb factors;
    int offset;

    constexpr int weigh(Rgb colour) const {
        return factors.red * colour.red + factors.green * colour.green + factors.blue * colour.blue;
    }
    constexpr uint8_t of(Rgb colour) const {
        return static_cast<uint8_t>(((weigh(colour) + kHalf) >> kShift) + offset);
    }
    /// A quarter of the value of `terms` colours added up: the mean when there are four.
    constexpr int quarterOf(Rgb sum, int terms = 4) const {
        return ((weigh(sum) + terms * kHalf) >> (kShift + 2)) + offset;
    }
};

inline constexpr MatrixRow kToY{{4210, 8257, 1605}, 16};
inline constexpr MatrixRow kToCb{{-2424, -4767, 7192}, kNeutralChroma};
inline constexpr MatrixRow kToCr{{7192, -6029, -1163}, kNeutralChroma};

// YUV to RGB: BT.709, full range.

inline constexpr auto ipl_Cr2RTable =
    tabulate<int16_t, 256>([](int cr) { return constexpr_math::round(1.5748 * (cr - 128)); });
inline constexpr auto ipl_Cb2BTable =
    tabulate<int16_t, 256>([](int cb) { return constexpr_math::round(1.8554 * (cb - 128)); });
inline constexpr auto ipl_Cb2GTable = tabulate<int16_t, 256>([](int cb) { return constexpr_math::round(0.1873 * cb); });
/// Also takes away what ipl_Cb2GTable holds for neutral Cb. Entry 65 is one above the rule on purpose.
inline constexpr auto ipl_Cr2GTable = tabulate<int16_t, 256>(
    [](int cr) { return cr == 65 ? -53 : constexpr_math::round(0.4683 * (cr - 128)) - ipl_Cb2GTable[kNeutralChroma]; });

/// @return what a block's chroma adds to the Y of its pixels. The sums can leave 0..255.
inline Rgb tintOf(uint8_t cb, uint8_t cr) {
    return {ipl_Cr2RTable[cr], -ipl_Cb2GTable[cb] - ipl_Cr2GTable[cr], ipl_Cb2BTable[cb]};
}

constexpr Rgb grey(int level) {
    return {level, level, level};
}

}  // namespace nuvorel::frames
