// Blur, sharpen and emboss. They filter the luma only, so each serves both YUV layouts.
#include <algorithm>

#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "nuvorel/yuv_image_effect_yuv.h"

using namespace nuvorel::frames;

namespace {

/// Copies the picture, then sets the luma at least `margin` from the border to `kernel(input, x, y)`, row by row.
template <class Kernel>
void filterInterior(const ICImageDef& in, const ICImageDef& out, int margin, Kernel kernel) {
    // Copying first gives the border and the chroma their final values, since the loop below
    // writes interior luma alone.
    copyPixels(in, out, yuvBytes(in));
    const Plane from = lumaOf(in);
    const Plane to = lumaOf(out);
    for (int y = margin; y < from.height - margin; ++y) {
        for (int x = margin; x < from.width - margin; ++x) to.at(x, y) = kernel(from, x, y);
    }
}

void blur(const ICImageDef& in, const ICImageDef& out) {
    filterInterior(in, out, 2, [](Plane luma, int x, int y) {
        const auto corners = [&](int reach) {
            return luma.at(x - reach, y - reach) + luma.at(x + reach, y - reach) + luma.at(x - reach, y + reach) +
                   luma.at(x + reach, y + reach);
        };
        const int sides = luma.at(x, y - 1) + luma.at(x - 1, y) + luma.at(x + 1, y) + luma.at(x, y + 1);
        // The weights are 4 for the centre, 3 for the four sides and 2 for the eight corner
        // samples: 4 + 12 + 16 = 32, which the shift divides out. The outer corners lie two
        // samples away, hence the margin of 2.
        return static_cast<uint8_t>((4 * luma.at(x, y) + 3 * sides + 2 * (corners(1) + corners(2))) >> 5);
    });
}

void sharpen(const ICImageDef& in, const ICImageDef& out) {
    filterInterior(in, out, 1, [](Plane luma, int x, int y) {
        // Amounts to twice the sample minus the mean of its neighbours: 120 among 100s gives (1920
        // - 800) / 8 = 140. A 0 among 255s gives -255, so the result has to be saturated.
        return saturate((16 * luma.at(x, y) - sumOfNeighbours(luma, x, y)) >> 3);
    });
}

void emboss(const ICImageDef& in, const ICImageDef& out) {
    const Plane from = lumaOf(in);
    const Plane to = lumaOf(out);
    for (int y = 0; y < from.height; ++y) {
        // Coordinates are clamped at the border, so the whole plane is written without a prior
        // copy. Upper right minus lower left is centred on the flat level: 200 and 180 give 147.
        const uint8_t* above = from.row(std::max(y - 1, 0));
        const uint8_t* below = from.row(std::min(y + 1, from.height - 1));
        for (int x = 0; x < from.width; ++x) {
            to.at(x, y) = saturate(above[std::min(x + 1, from.width - 1)] - below[std::max(x - 1, 0)] + kEmbossFlat);
        }
    }
    clearChroma(out);
}

}  // namespace

int32_t YUV_Blur_LinePack(const ICImageDef* in, ICImageDef* out) {
    return applyEffectIfEven(in, out, blur);
}

int32_t YUV_Blur5x_opt(const ICImageDef* in, ICImageDef* out) {
    return applyEffect(in, out, blur);
}

int32_t YUV_Sharpen_LinePack(const ICImageDef* in, ICImageDef* out) {
    return YUV_Sharpen(in, out);
}

int32_t YUV_Sharpen(const ICImageDef* in, ICImageDef* out) {
    return applyEffect(in, out, sharpen);
}

int32_t YUV_Sharpen_Preview(ICImageDef* picture) {
    // Input and output are the same pixels here, so the kernel meets already sharpened samples
    // above and to the left of the current one.
    return YUV_Sharpen(picture, picture);
}

int32_t Emboss_Yuv_LinePack(const ICImageDef* in, ICImageDef* out) {
    return applyEffectIfEven(in, out, emboss);
}

int32_t YUV_Emboss(const ICImageDef* in, ICImageDef* out) {
    return applyEffect(in, out, emboss);
}
