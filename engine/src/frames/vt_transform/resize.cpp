/*
 * Scales an RGB565 picture into a window of another by bilinear interpolation, leaving pixels of
 * the transparent key out of each mean. The entry point checks both pictures and the window; then
 * each output pixel gathers up to four source pixels, with their weights, in a blend of its own.
 */
#include "frames/bilinear.h"
#include "frames/rgb_picture.h"
#include "nuvorel/vt_transform.h"

using namespace nuvorel::frames;

namespace {

/// The weighted mean of the pixels that are not transparent.
class KeyedBlend {
public:
    explicit KeyedBlend(uint16_t transparent) : transparent_(transparent) {}

    void add(uint16_t pixel, int weight) {
        if (pixel == transparent_) return;
        sum_ = sum_ + unpackRgb565(pixel) * weight;
        weight_ += weight;
    }

    // Divides by the weight gathered, not by a fixed total, so missing neighbours do not darken
    // the edge of an opaque shape. One opaque pixel of weight 10 comes back with its own colour;
    // with none, the key itself is returned.
    uint16_t pixel() const {
        if (weight_ == 0) return transparent_;
        return roundToRgb565(sum_.map([this](int component) { return component / weight_; }));
    }

private:
    uint16_t transparent_;
    Rgb sum_{};
    int weight_ = 0;
};

void scale(Rgb565Picture in, Rgb565Picture out, Window window, uint16_t transparent) {
    if (window.empty()) return;
    const Axis columns(in.width, window.width);
    const Axis rows(in.height, window.height);
    for (int y = 0; y < window.height; ++y) {
        const Tap row = rows.tap(y);
        for (int x = 0; x < window.width; ++x) {
            const Tap column = columns.tap(x);
            const Weights weights = weightsOf(column, row);
            KeyedBlend blend(transparent);
            blend.add(in.word(column.first, row.first), weights.topLeft);
            blend.add(in.word(column.first, row.second), weights.bottomLeft);
            // The last output column takes its left-hand taps alone, and the division in pixel()
            // makes up for the weights left out.
            if (x != window.width - 1) {
                blend.add(in.word(column.second, row.first), weights.topRight);
                blend.add(in.word(column.second, row.second), weights.bottomRight);
            }
            out.setWord(window.x + x, window.y + y, blend.pixel());
        }
    }
}

}  // namespace

int32_t VT_resizeFrame(const ICImageDef* in, ICImageDef* out, const uint32_t* window, uint16_t transparent) {
    if (!isScalable(in, out, IC_FORMAT_RGB565)) return kRefused;
    const auto target = windowInside(*out, window, kLongestSide);
    if (!target) return kRefused;
    scale(Rgb565Picture(withSixteenBitSides(*in)), Rgb565Picture(*out), *target, transparent);
    return kDone;
}
