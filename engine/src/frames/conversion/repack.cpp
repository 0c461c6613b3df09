/*
 * Rearranges the chroma of YUV 4:2:0 pictures and keeps the luma values as they are. The two
 * converters check both pictures, copy the luma block, then have copyChroma move samples between
 * separate Cb and Cr planes and interleaved pairs. The remaining function works in place and swaps
 * the two bytes of a pair.
 */
#include <utility>

#include "frames/picture.h"
#include "nuvorel/color_conversion.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel::frames;

namespace {

template <class From, class To>
void copyChroma(From from, To to) {
    // The bounds come from the source's Cb plane, so the target must be at least as large; both
    // callers compare the sizes first.
    for (int row = 0; row < from.cb.height; ++row) {
        for (int column = 0; column < from.cb.width; ++column) {
            to.cb.at(column, row) = from.cb.at(column, row);
            to.cr.at(column, row) = from.cr.at(column, row);
        }
    }
}

}  // namespace

int32_t IC_convert_ycbcr420fp_to_ycbcr420lp(const ICImageDef* in, ICImageDef* out) {
    if (!hasPixels(in) || !hasBothPlanes(out) || !sameSize(*in, *out)) return kRefused;
    copyPixels(*in, *out, pixelCount(*in));
    copyChroma(planar(*in), semiPlanar(*out, out->uvPtr));
    return kDone;
}

int32_t IC_convert_ycbcr420lp_to_ycbcr420fp(const ICImageDef* in, ICImageDef* out) {
    if (!hasBothPlanes(in) || !hasPixels(out)) {
        printf_wy("IC_convert_ycbcr420lp_to_ycbcr420fp fail 1\n");
        return kRefused;
    }
    if (!sameSize(*in, *out)) {
        printf_wy("IC_convert_ycbcr420lp_to_ycbcr420fp fail 2\n");
        return kRefused;
    }
    copyPixels(*in, *out, pixelCount(*in));
    copyChroma(semiPlanar(*in, in->uvPtr), planar(*out));
    return kDone;
}

int32_t IC_convert_ycbcr420lp_to_ycrcb420lp(ICImageDef* image) {
    if (image == nullptr || image->uvPtr == nullptr) return kRefused;
    // Four pixels share one chroma pair: a 4x4 picture has 16 / 4 = 4 pairs, which take 8 bytes.
    const auto pairs = static_cast<size_t>(pixelCount(*image) / 4);
    if (pairs < 2) return kDone;
    uint8_t* chroma = image->uvPtr;
    for (size_t pair = 0; pair < pairs; ++pair) std::swap(chroma[2 * pair], chroma[2 * pair + 1]);
    return kDone;
}
