/*
 * Reduces a YUV picture to a few bright bands per colour component. For each 2x2 block it rebuilds
 * four RGB colours from the luma samples and their shared chroma, bands them, and converts them
 * back to four luma samples and one chroma pair. One template serves both layouts; the entry
 * points choose the view, the number of bands and the weight of the top-right pixel.
 */
#include "frames/color.h"
#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "nuvorel/yuv_image_effect_yuv.h"

using namespace nuvorel::frames;

namespace {

constexpr uint32_t kSemiPlanarLevels = 2;

/// Posterizes in RGB. Two things are part of the look: each block is mirrored in its diagonal, and a top-right pixel
/// that counts more than once strengthens the colours.
template <class YuvView>
void posterize(YuvView in, YuvView out, Posterizer band, int topRightCount) {
    const int terms = 3 + topRightCount;
    for (int row = 0; row < in.cb.height; ++row) {
        for (int column = 0; column < in.cb.width; ++column) {
            const int x = 2 * column;
            const int y = 2 * row;
            const Rgb tint = tintOf(in.cb.at(column, row), in.cr.at(column, row));
            // Saturating comes first because the band expects 0..255: with two levels 100 becomes
            // 127, but an unlimited 300 would become 319.
            const auto colourOf = [&](uint8_t luma) { return (grey(luma) + tint).map(saturate).map(band); };
            const Rgb topLeft = colourOf(in.luma.at(x, y));
            const Rgb topRight = colourOf(in.luma.at(x + 1, y));
            const Rgb bottomLeft = colourOf(in.luma.at(x, y + 1));
            const Rgb bottomRight = colourOf(in.luma.at(x + 1, y + 1));
            // All four colours and the tint are computed before the first write, so the block's
            // input is no longer needed if `out` shares its pixels.
            out.luma.at(x, y) = kToY.of(topLeft);
            out.luma.at(x + 1, y) = kToY.of(bottomLeft);
            out.luma.at(x, y + 1) = kToY.of(topRight);
            out.luma.at(x + 1, y + 1) = kToY.of(bottomRight);
            const Rgb sum = topLeft + topRight * topRightCount + bottomLeft + bottomRight;
            // With the top-right pixel counted twice the sum holds five colours, so a quarter of
            // it can leave the range of a sample.
            out.cb.at(column, row) = saturate(kToCb.quarterOf(sum, terms));
            out.cr.at(column, row) = saturate(kToCr.quarterOf(sum, terms));
        }
    }
}

}  // namespace

int32_t YUV_Posterize_lp(const ICImageDef* in, ICImageDef* out) {
    if (!havePixelsOfOneEvenSize(in, out)) return kRefused;
    posterize(semiPlanar(*in), semiPlanar(*out), Posterizer(kSemiPlanarLevels), 2);
    return kDone;
}

int32_t YUV_Posterize(const ICImageDef* in, ICImageDef* out, uint32_t levels) {
    if (!havePixelsOfOneEvenSize(in, out)) return kRefused;
    // Posterizer limits `levels` to 1..8; at 8 the components pass through unchanged.
    posterize(planar(*in), planar(*out), Posterizer(levels), 1);
    return kDone;
}
