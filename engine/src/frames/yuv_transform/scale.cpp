#include <algorithm>
#include <array>

#include "frames/bilinear.h"
#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_transform.h"

using namespace nuvorel::frames;

namespace {

/// Source columns are blended this many at a time, in a buffer on the stack.
constexpr int kStripWidth = 2048;

/// Blends two rows from column `left` on, and one column beyond the strip; the last column stands in for the next.
template <int kBytes>
void blendRows(Samples<kBytes> in, Tap row, int left, uint16_t* strip) {
    const uint8_t* upper = &in.at(left, row.first);
    const uint8_t* lower = &in.at(left, row.second);
    const int count = std::min(kStripWidth + 1, in.width - left) * kBytes;
    for (int i = 0; i < count; ++i) strip[i] = (kPhases - row.phase) * upper[i] + row.phase * lower[i];
    std::copy_n(strip + count - kBytes, kBytes, strip + count);
}

/// Scales cells of `kBytes`: single samples or chroma pairs. Each of bWeights is the product of a vertical and a
/// horizontal weight, so blending the rows first, which vectorises, gives exactly the same sums.
template <int kBytes>
void scaleCells(Samples<kBytes> in, Samples<kBytes> out, Axis columns, Axis rows) {
    std::array<uint16_t, (kStripWidth + 2) * kBytes> strip;
    for (int begin = 0, end = 0; begin < out.width; begin = end) {
        const int left = columns.tap(begin).first;
        while (end < out.width && columns.tap(end).first < left + kStripWidth) ++end;
        for (int y = 0; y < out.height; ++y) {
            blendRows(in, rows.tap(y), left, strip.data());
            uint8_t* sample = &out.at(begin, y);
            for (int x = begin; x < end; ++x) {
                const Tap column = columns.tap(x);
                const uint16_t* blend = strip.data() + (column.first - left) * kBytes;
                for (int byte = 0; byte < kBytes; ++byte) {
                    const int sum = kPhases * blend[byte] + column.phase * (blend[byte + kBytes] - blend[byte]);
                    *sample++ = static_cast<uint8_t>(sum >> Weights::kSumBits);
                }
            }
        }
    }
}

template <int kChromaStep>
void scale(YuvPicture<kChromaStep> in, YuvPicture<kChromaStep> out, Window window) {
    if (window.empty()) return;
    const Axis columns(in.luma.width, window.width);
    const Axis rows(in.luma.height, window.height);
    scaleCells(in.luma, out.luma.part(window.x, window.y, window.width, window.height), columns, rows);

    const Window blocks{window.x / 2, window.y / 2, window.width / 2, window.height / 2};
    if (blocks.empty()) return;
    const auto cb = out.cb.part(blocks.x, blocks.y, blocks.width, blocks.height);
    const auto cr = out.cr.part(blocks.x, blocks.y, blocks.width, blocks.height);
    if (in.cb.empty()) {  // The picture is one pixel wide or high.
        cb.fill(kNeutralChroma);
        cr.fill(kNeutralChroma);
        return;
    }
    // In a semi-planar picture the cells of Cb take Cr along.
    scaleCells(in.cb, cb, columns, rows.within(in.cb.height));
    if constexpr (kChromaStep == 1) scaleCells(in.cr, cr, columns, rows.within(in.cr.height));
}

void logSameSize(const ICImageDef& in, const ICImageDef& out) {
    printf_wy(
        "************************\t\tif(i_img_ptr->uHeight == o_img_ptr->uHeight) are same *********************\n");
    printf_wy("************************(i_img_ptr->width == %d", in.uWidth);
    printf_wy("************************(i_img_ptr->uHeight == %d", in.uHeight);
    printf_wy("************************(o_img_ptr->width == %d", out.uWidth);
    printf_wy("************************(o_img_ptr->uHeight == %d", out.uHeight);
}

}  // namespace

int32_t VT_resizeFrame_Video_opt2_lp(const ICImageDef* in, ICImageDef* out, const uint32_t* window) {
    if (in != nullptr && out != nullptr && sameSize(*in, *out)) logSameSize(*in, *out);
    if (!hasPixels(in) || !hasPixels(out)) {
        printf_wy("Image Point NULL\n");
        return kRefused;
    }
    const ICImageDef source = withSixteenBitSides(*in);
    if (isEmpty(source)) {
        printf_wy("idx or idy less then 1\n");
        return kRefused;
    }
    if (in->eFormat != IC_FORMAT_YCbCr420_LP || out->eFormat != IC_FORMAT_YCbCr420_LP) {
        printf_wy("eFormat not supported\n");
        return kRefused;
    }
    const auto target = windowInside(*out, window);
    if (!target) return kRefused;
    scale(semiPlanar(source), semiPlanar(*out), *target);
    return kDone;
}

int32_t VT_resizeFrame_Video_opt2(const ICImageDef* in, ICImageDef* out, const uint32_t* window, uint32_t) {
    if (!isScalable(in, out, IC_FORMAT_YCbCr420_FRAME_PK)) return kRefused;
    const auto target = windowInside(*out, window);
    if (!target) return kRefused;
    scale(planar(withSixteenBitSides(*in)), planar(*out), *target);
    return kDone;
}
