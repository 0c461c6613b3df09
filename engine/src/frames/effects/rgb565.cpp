/*
 * Applies colour and neighbourhood effects to RGB565 pictures. An exported function supplies a
 * small rule to one of three nested helpers: mapComponents works on single components, mapColours
 * on whole colours, and filter on a position in the input. All end in filter, which runs through
 * applyEffect, limits the result to 0..255 and packs it. Rules that look at neighbours need an
 * output apart from the input, because pixels are written while later ones are still being
 * computed.
 */
#include <algorithm>
#include <cmath>

#include "frames/effects/effect.h"
#include "frames/rgb_picture.h"
#include "nuvorel/rgb565_effects.h"

using namespace nuvorel::frames;

namespace {

constexpr int32_t kDeepestSepia = 499;

constexpr auto IC_rLum = tabulate<double, 256>([](int red) { return 0.299 * red; });
constexpr auto IC_gLum = tabulate<double, 256>([](int green) { return 0.587 * green; });
constexpr auto IC_bLum = tabulate<double, 256>([](int blue) { return 0.114 * blue; });

/// Includes the half that makes truncating it round.
float luminanceOf(Rgb colour) {
    // The weights add up to 1, so white gives 255.5 and still truncates to 255. The components
    // index tables of 256 entries and must lie in 0..255.
    return static_cast<float>(IC_rLum[colour.red] + IC_gLum[colour.green] + IC_bLum[colour.blue] + 0.5);
}

/// Sets every pixel of `out`, row by row, to `colourAt(input, x, y)` limited to 0..255.
template <class ColourAt>
PixelResult filter(const ICImageDef* in, const ICImageDef* out, ColourAt colourAt) {
    return applyEffect(in, out, [colourAt](const ICImageDef& input, const ICImageDef& output) {
        const Rgb565Picture from(input);
        const Rgb565Picture to(output);
        for (int y = 0; y < from.height; ++y) {
            // Limiting happens here, before packing, so the rules may return values such as -20 or
            // 300.
            for (int x = 0; x < from.width; ++x) to.setWord(x, y, roundToRgb565(colourAt(from, x, y).map(saturate)));
        }
    });
}

template <class Change>
PixelResult mapColours(const ICImageDef* in, const ICImageDef* out, Change change) {
    return filter(in, out, [change](Rgb565Picture picture, int x, int y) { return change(picture.colour(x, y)); });
}

template <class Change>
PixelResult mapComponents(const ICImageDef* in, const ICImageDef* out, Change change) {
    return mapColours(in, out, [change](Rgb colour) { return colour.map(change); });
}

/// The sum of a pixel and those of its eight neighbours that exist.
Rgb sumAround(Rgb565Picture picture, int x, int y) {
    // Adds up nine colours inside the picture; in a picture at least 2x2, a corner has four.
    Rgb sum{};
    for (int row = std::max(y - 1, 0); row <= std::min(y + 1, picture.height - 1); ++row) {
        for (int column = std::max(x - 1, 0); column <= std::min(x + 1, picture.width - 1); ++column) {
            sum = sum + picture.colour(column, row);
        }
    }
    return sum;
}

}  // namespace

int32_t IC_BlackAndWhite(const ICImageDef* in, ICImageDef* out, uint32_t threshold) {
    return mapColours(in, out, [threshold](Rgb colour) {
        // The division truncates and the comparison is strict: 100, 101, 101 has mean 100, which a
        // threshold of 100 turns black.
        const uint32_t mean = (colour.red + colour.green + colour.blue) / 3;
        return grey(mean > threshold ? 255 : 0);
    });
}

int32_t IC_GreyScale(const ICImageDef* in, ICImageDef* out) {
    return mapColours(in, out, [](Rgb colour) { return grey(static_cast<int>(luminanceOf(colour))); });
}

int32_t IC_Sepia(const ICImageDef* in, ICImageDef* out, int32_t depth) {
    if (depth < -kDeepestSepia || depth > kDeepestSepia) return kRefused;
    const auto redLoss = static_cast<float>(depth);
    const float greenLoss = redLoss * 7 / 6;
    const float blueLoss = redLoss / 6;
    // Floor for green and blue, which keeps shadows tinted. At depth 210 the losses are 210, 245
    // and 35 and the floor is 30: luminance 100 becomes (145, 110, 65), and black becomes (45, 30,
    // 30).
    const float darkest = redLoss / 7;
    return mapColours(in, out, [=](Rgb colour) {
        const float luminance = luminanceOf(colour);
        return Rgb{static_cast<int>(luminance + 255 - redLoss),
                   static_cast<int>(std::max(luminance + 255 - greenLoss, darkest)),
                   static_cast<int>(std::max(luminance - blueLoss, darkest))};
    });
}

int32_t IC_Noise(const ICImageDef* in, ICImageDef* out, uint32_t amplitude) {
    // Noise is drawn per component, so it shifts the hue as well as the brightness.
    return mapComponents(in, out, [amplitude](int component) { return component + drawNoise(amplitude); });
}

int32_t IC_Posterize(const ICImageDef* in, ICImageDef* out, uint32_t levels) {
    return mapComponents(in, out, Posterizer(levels));
}

int32_t IC_Solarize(const ICImageDef* in, ICImageDef* out, uint32_t threshold) {
    return mapComponents(in, out, [threshold](int component) {
        // Components at the threshold stay as they are: with 128, 128 is kept and 200 becomes 55.
        // From 255 upwards nothing changes.
        return static_cast<uint32_t>(component) > threshold ? 255 - component : component;
    });
}

int32_t IC_Negative(const ICImageDef* in, ICImageDef* out) {
    return mapComponents(in, out, [](int component) { return 255 - component; });
}

int32_t IC_Emboss(const ICImageDef* in, ICImageDef* out) {
    return filter(in, out, [](Rgb565Picture picture, int x, int y) {
        const float topRight = luminanceOf(picture.colour(std::min(x + 1, picture.width - 1), std::max(y - 1, 0)));
        const float bottomLeft = luminanceOf(picture.colour(std::max(x - 1, 0), std::min(y + 1, picture.height - 1)));
        // Both luminances carry the rounding half, so one is truncated first; otherwise the halves
        // would cancel out. With 100.7 and 60.9 the result is 100.7 - 60 = 40.7, cut to 40, plus
        // 127 = 167.
        return grey(static_cast<int>(topRight - std::trunc(bottomLeft)) + kEmbossFlat);
    });
}

int32_t IC_Blur(const ICImageDef* in, ICImageDef* out) {
    return filter(in, out, [](Rgb565Picture picture, int x, int y) {
        // The sum includes the pixel itself, so inside the picture this is the plain mean of a 3x3
        // square.
        return sumAround(picture, x, y).map([](int sum) { return sum / 9; });
    });
}

int32_t IC_Sharpen(const ICImageDef* in, ICImageDef* out) {
    return filter(in, out, [](Rgb565Picture picture, int x, int y) {
        // The sum includes the pixel itself, which leaves it a weight of 15 against 8 neighbours,
        // and 15 - 8 = 7 is the divisor. Inside the picture, 110 among 100s gives (1760 - 910) / 7
        // = 121, while a flat 100 stays 100.
        return (picture.colour(x, y) * 16 - sumAround(picture, x, y)).map([](int sum) { return sum / 7; });
    });
}
