#include <algorithm>

#include "frames/rgb_picture.h"
#include "nuvorel/color_conversion.h"

using namespace nuvorel::frames;

namespace {

// Each component's share of an RGB565 pixel. The tables reach as far as Y 255 with the strongest tint.
constexpr auto IC_r5xx = tabulate<uint16_t, 512>([](int red) { return roundToRgb565({saturate(red), 0, 0}); });
constexpr auto IC_gx6x = tabulate<uint16_t, 340>([](int green) { return roundToRgb565({0, saturate(green), 0}); });
constexpr auto IC_bxx5 = tabulate<uint16_t, 492>([](int blue) { return roundToRgb565({0, 0, saturate(blue)}); });

uint16_t pixelOf(uint8_t luma, Rgb tint) {
    const Rgb index = (grey(luma) + tint).map([](int component) { return std::max(component, 0); });
    return static_cast<uint16_t>(IC_r5xx[index.red] + IC_gx6x[index.green] + IC_bxx5[index.blue]);
}

/// Converts the left `out.width` columns of every whole row pair of `in`.
template <class YuvView>
void convertToRgb565(YuvView in, Rgb565Picture out) {
    for (int row = 0; row < in.cb.height; ++row) {
        const auto tintAt = [&](int column) { return tintOf(in.cb.at(column, row), in.cr.at(column, row)); };
        const auto convertColumn = [&](int x, Rgb tint) {
            out.setWord(x, 2 * row, pixelOf(in.luma.at(x, 2 * row), tint));
            out.setWord(x, 2 * row + 1, pixelOf(in.luma.at(x, 2 * row + 1), tint));
        };
        for (int column = 0; column < out.width / 2; ++column) {
            const Rgb tint = tintAt(column);
            convertColumn(2 * column, tint);
            convertColumn(2 * column + 1, tint);
        }
        if (out.width % 2 != 0) {
            // The last column of an odd input has no chroma pair of its own, and borrows its neighbour's.
            const int column = std::min(out.width / 2, in.cb.width - 1);
            convertColumn(out.width - 1, column >= 0 ? tintAt(column) : Rgb{});
        }
    }
}

bool holdsEveryColumn(const ICImageDef* in, const ICImageDef* out) {
    return hasBothPlanes(in) && hasPixels(out) && out->uWidth <= in->uWidth;
}

}  // namespace

int32_t IC_convert_ycbcr420lp_to_rgb565(const ICImageDef* in, ICImageDef* out) {
    if (!holdsEveryColumn(in, out)) return kRefused;
    convertToRgb565(semiPlanar(*in, in->uvPtr), Rgb565Picture(*out));
    return kDone;
}

int32_t IC_convert_ycrcb420lp_to_rgb565(const ICImageDef* in, ICImageDef* out) {
    if (!holdsEveryColumn(in, out)) return kRefused;
    convertToRgb565(semiPlanar(*in, in->uvPtr).crFirst(), Rgb565Picture(*out));
    return kDone;
}

int32_t Convert_ycbcr420fp_to_rgb565(const ICImageDef* in, ICImageDef* out) {
    if (!havePixelsOfOneEvenSize(in, out)) return kRefused;
    convertToRgb565(planar(*in), Rgb565Picture(*out));
    return kDone;
}
