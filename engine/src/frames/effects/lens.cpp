/*
 * Applies a lens distortion to a semi-planar picture, one 2x2 block at a time. The squared
 * distance from the middle, summed over both axes, gives a scale, and the scale gives the position
 * from which the block takes its luma and chroma. Blocks read from elsewhere in the picture, so
 * the result is drawn into a working picture and copied back afterwards.
 */
#include <algorithm>
#include <cstdlib>

#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"

using namespace nuvorel::frames;

namespace {

/// Scales are in Q11.
constexpr int kScaleBits = 11;
constexpr uint32_t kUnitScale = 1 << kScaleBits;
constexpr uint32_t kScaleAtCentre = kUnitScale * 11 / 8;
/// The squared radius of the lens's rim.
constexpr uint32_t kRim = 1 << 22;

uint32_t scaleAt(uint32_t squaredRadius) {
    // Falls from 2816 (1.375) at the centre to 2816 - 768 = 2048 (1.0) at the rim, so it joins the
    // unscaled area without a step.
    return squaredRadius < kRim ? kScaleAtCentre - ((3 * squaredRadius + 0x3000) >> 14) : kUnitScale;
}

class LensAxis {
public:
    explicit LensAxis(int side) : side_(side), falloff_(falloffScale(side)) {}

    uint32_t shareOfRadius(int position) const { return falloff_ * distance(position) * distance(position); }

    int sourceOf(int position, uint32_t scale) const {
        const auto offset = static_cast<int>((uint64_t{distance(position)} * scale + kUnitScale / 2) >> kScaleBits);
        // Small sides need the clamp: with side 10, position 0 gets scale 2516 and offset 6, which
        // would lead to -1.
        return std::clamp(position < centre() ? centre() - offset : centre() + offset, 0, side_ - 1);
    }

private:
    int centre() const { return side_ / 2; }
    uint32_t distance(int position) const { return std::abs(centre() - position); }

    int side_;
    uint32_t falloff_;
};

void lens(const ICImageDef& picture, const ICImageDef& working) {
    const SemiPlanar in = semiPlanar(picture);
    const SemiPlanar out = semiPlanar(working);
    const LensAxis across(in.luma.width);
    const LensAxis down(in.luma.height);
    for (int row = 0; row < in.cb.height; ++row) {
        for (int column = 0; column < in.cb.width; ++column) {
            // An axis contributes at most 2^30, so the sum fits in 32 bits. The shift turns 2^30
            // into 2^22, the rim, which therefore lies about at the middle of the picture's edges.
            const uint32_t scale = scaleAt((across.shareOfRadius(2 * column) + down.shareOfRadius(2 * row)) >> 8);
            const int x = across.sourceOf(2 * column, scale);
            const int y = down.sourceOf(2 * row, scale);
            out.luma.part(2 * column, 2 * row, 2, 2).fill(in.luma.at(x, y));
            out.cb.at(column, row) = in.cb.at(x / 2, y / 2);
            out.cr.at(column, row) = in.cr.at(x / 2, y / 2);
        }
    }
}

}  // namespace

int32_t LensEffect(ICImageDef* picture) {
    return hasPixelsOfEvenSize(picture) ? applyThroughWorkingPicture(*picture, yuvBytes(*picture), lens) : kRefused;
}
