/*
 * Compares the RGB565 effects with fixed words for single pixels and with slow reference versions
 * for noise and the neighbourhood filters. The references work on 8-bit components and go through
 * one packing step that limits and rounds them back to 5, 6 and 5 bits. An exact match therefore
 * pins down the rounding and the treatment of the borders as well as the formula.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "nuvorel/rgb565_effects.h"
#include "nuvorel/wys_util.h"
#include "pictures.h"

namespace nuvorel::test {
namespace {

/// The picture whose 8-bit components are `component(x, y, index)`, asked for in order, limited and rounded.
Words packed(const Picture& shape, const std::function<int(int, int, int)>& component) {
    Words words;
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            int word = 0;
            for (int index = 0; index < 3; ++index) {
                const int levels = index == 1 ? 64 : 32;
                // Appends one component to the word, red ending on top. A value of 255 gives 255 *
                // 32 / 256 = 31.9, which rounds to 32 and needs the limit of 31.
                word = word * levels +
                       std::clamp<int>(std::lround(component(x, y, index) * levels / 256.0), 0, levels - 1);
            }
            words.push_back(word);
        }
    }
    return words;
}

TEST(Rgb565Effects, MapSinglePixels) {
    const Words pixels = {0x0000, 0xFFFF, 0xF800, 0x0020, 0x8410, 0x4D1B};
    const Picture in = rgb565Picture(3, 2, pixels);
    // Each pair holds an effect's result and the expected words. Results look uneven because 5 and
    // 6 bits expand without filling the low bits: the negative of white is 255 - 248 = 7 and 255 -
    // 252 = 3, each rounding to one level, hence 0x0821. Thresholds are strict: grey 128 turns
    // black at 128, and solarizing at 0 leaves a zero component alone.
    const std::pair<Words, Words> cases[] = {
        {after(IC_Negative, in).words(), {0xFFFF, 0x0821, 0x0FFF, 0xFFFF, 0x8410, 0xBB05}},
        {after(IC_GreyScale, in).words(), {0x0000, 0xFFFF, 0x4A69, 0x0020, 0x8410, 0x9472}},
        {after(IC_Solarize, in, 0).words(), {0x0000, 0x0821, 0x0800, 0x07E0, 0x8410, 0xBB05}},
        {after(IC_Solarize, in, 128).words(), {0x0000, 0x0821, 0x0800, 0x0020, 0x8410, 0x4B05}},
        {after(IC_Solarize, in, UINT32_MAX).words(), pixels},
        {after(IC_BlackAndWhite, in, 0).words(), {0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {after(IC_BlackAndWhite, in, 128).words(), {0x0000, 0xFFFF, 0x0000, 0x0000, 0x0000, 0xFFFF}},
        {after(IC_Posterize, in, 0).words(), {0x0000, 0xFFFF, 0xF800, 0x0020, 0xFFFF, 0x4FFF}},
        {after(IC_Posterize, in, 2).words(), {0x0000, 0xFFFF, 0xF800, 0x0020, 0xC618, 0x861F}},
        {after(IC_Posterize, in, 40).words(), pixels},
        {after(IC_Sepia, in, 0).words(), {0xFFE0, 0xFFFF, 0xFFE9, 0xFFE0, 0xFFF0, 0xFFF2}},
        {after(IC_Sepia, in, 230).words(), {0x1904, 0xFF7B, 0x61E5, 0x1904, 0x9BAB, 0xAC0D}},
        {after(IC_Sepia, in, -499).words(), {0xFFEA, 0xFFFF, 0xFFF4, 0xFFEB, 0xFFFA, 0xFFFC}},
        {after(IC_Sepia, in, 499).words(), {0x0249, 0x0A55, 0x0249, 0x0249, 0x0249, 0x0249}},
    };
    for (const auto& each : cases) EXPECT_EQ(each.first, each.second) << &each - cases;

    // Sepia takes -499 to 499; a refused call must not write a single byte.
    Picture out(kRgb565, 3, 2);
    EXPECT_EQ(IC_Sepia(&in, &out, 500), 0);
    EXPECT_EQ(IC_Sepia(&in, &out, -500), 0);
    EXPECT_EQ(IC_Negative(nullptr, &out), 0);
    EXPECT_TRUE(out.untouched());
}

TEST(Rgb565Effects, NoiseIsDrawnForRedGreenAndBlueInTurn) {
    const Picture in = randomPicture(kRgb565, 9, 5);
    std::srand(11);
    const Words expected = packed(in, [&](int x, int y, int index) {
        return in.component(x, y, index) + static_cast<int>((wy_normalized_rand() - 0.5) * 100);
    });
    // Seeds again because working out the expectation has used up draws; both runs must then draw
    // in the same order, row by row and red first.
    std::srand(11);
    EXPECT_EQ(after(IC_Noise, in, 100).words(), expected);
}

TEST(Rgb565Effects, FiltersAreConvolutions) {
    for (const Picture& in : {randomPicture(kRgb565, 9, 7), randomPicture(kRgb565, 1, 1)}) {
        const auto convolution = [&](int centre, int neighbour, int divisor) {
            return packed(in, [&](int x, int y, int index) {
                int sum = 0;
                for (int tap = 0; tap < 9; ++tap) {
                    const int column = x + tap % 3 - 1, row = y + tap / 3 - 1;
                    // Taps outside the picture add nothing while the divisor stays the same, so
                    // borders darken under blur: a corner in flat grey 128 becomes 4 * 128 / 9 =
                    // 56.
                    if (column < 0 || row < 0 || column >= in.width() || row >= in.height()) continue;
                    sum += (tap == 4 ? centre : neighbour) * in.component(column, row, index);
                }
                return sum / divisor;
            });
        };
        EXPECT_EQ(after(IC_Blur, in).words(), convolution(1, 1, 9));
        // The weights add up to the divisor, 15 - 8 = 7, so flat areas keep their value away from
        // the border.
        EXPECT_EQ(after(IC_Sharpen, in).words(), convolution(15, -1, 7));

        const auto luminance = [&](int x, int y) {
            const auto at = [&](int index) {
                // Emboss repeats the edge pixels, unlike the two filters above.
                return in.component(std::clamp(x, 0, in.width() - 1), std::clamp(y, 0, in.height() - 1), index);
            };
            return 299 * at(0) + 587 * at(1) + 114 * at(2) + 500;
        };
        EXPECT_EQ(after(IC_Emboss, in).words(), packed(in, [&](int x, int y, int) {
                      // Only the subtracted luminance is cut to a whole number first. With 10500
                      // and 20300 this gives (10500 - 20000) / 1000 = -9 and so 118, where cutting
                      // both would give 117. The 1x1 picture subtracts itself and comes out as
                      // 127.
                      return (luminance(x + 1, y - 1) - luminance(x - 1, y + 1) / 1000 * 1000) / 1000 + 127;
                  }));
    }
}

}  // namespace
}  // namespace nuvorel::test
