#include <algorithm>
#include <array>
#include <cstdlib>

#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "services/constexpr_math.h"

using namespace nuvorel::frames;
using nuvorel::constexpr_math::tabulate;

namespace {

/// Entry i is 1 / (i + 1) in Q19, once the application has had it built.
std::array<uint32_t, 256> g_u32DivTabMaxVal{};

/// The flat luma for each quarter of the range of the neighbours' mean.
constexpr std::array<uint8_t, 4> kLevels = {32, 160, 220, 220};

constexpr int kBrightestShadow = 59;
/// A pixel this close to the one on its left takes over that one's result.
constexpr int kLargestUnseenStep = 7;
// A pixel's ratio to its brightest neighbour, in Q8. Below the first it is an outline, below the second half of one.
constexpr uint32_t kOutlineRatio = 200;
constexpr uint32_t kHalfOutlineRatio = 220;

/// @return in Q8, how much of its level a pixel keeps.
uint32_t brightnessAt(Plane luma, int x, int y) {
    const uint8_t centre = luma.at(x, y);
    if (centre <= kBrightestShadow) return 0;
    const auto brightestOf = [&](int row) {
        return std::max({luma.at(x - 1, row), luma.at(x, row), luma.at(x + 1, row)});
    };
    const uint8_t brightest = std::max({brightestOf(y - 1), brightestOf(y), brightestOf(y + 1)});
    const uint32_t ratio = (g_u32DivTabMaxVal[brightest] * centre) >> 11;
    if (ratio < kOutlineRatio) return 0;
    return ratio < kHalfOutlineRatio ? ratio / 2 : ratio;
}

uint8_t cartoonAt(Plane luma, int x, int y) {
    return static_cast<uint8_t>((kLevels[sumOfNeighbours(luma, x, y) >> 9] * brightnessAt(luma, x, y)) >> 8);
}

void cartoon(const ICImageDef& picture, const ICImageDef& working) {
    const Plane in = lumaOf(picture);
    const Plane out = lumaOf(working);
    const int lastColumn = in.width - 1;
    const int lastRow = in.height - 1;
    for (int y = 1; y < lastRow; ++y) {
        for (int x = 1; x < lastColumn; ++x) {
            const bool likeItsLeft = x % 2 == 0 && std::abs(in.at(x, y) - in.at(x - 1, y)) <= kLargestUnseenStep;
            out.at(x, y) = likeItsLeft ? out.at(x - 1, y) : cartoonAt(in, x, y);
        }
        out.at(0, y) = out.at(1, y);
        out.at(lastColumn, y) = out.at(lastColumn - 1, y);
    }
    std::copy_n(out.row(1), out.width, out.row(0));
    std::copy_n(out.row(lastRow - 1), out.width, out.row(lastRow));
}

}  // namespace

void TOLVLens_Create_DivTab_MaxVal() {
    g_u32DivTabMaxVal = tabulate<uint32_t, 256>([](int i) { return (1 << 19) / (i + 1); });
}

int32_t TOLVLENS_CartoonEffect_Mean8H(ICImageDef* picture) {
    if (!hasPixels(picture)) return kRefused;
    if (picture->uWidth <= 3 || picture->uHeight <= 2) return kDone;
    return applyThroughWorkingPicture(*picture, pixelCount(*picture), cartoon);
}
