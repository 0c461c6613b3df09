#include "frames/bilinear.h"
#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_transform.h"

using namespace nuvorel::frames;

namespace {

template <int kStep>
void scaleSamples(Samples<kStep> in, Samples<kStep> out, Axis columns, Axis rows) {
    for (int y = 0; y < out.height; ++y) {
        const Tap row = rows.tap(y);
        for (int x = 0; x < out.width; ++x) {
            const Tap column = columns.tap(x);
            const Weights weights = weightsOf(column, row);
            const int sum = weights.topLeft * in.at(column.first, row.first) +
                            weights.topRight * in.at(column.second, row.first) +
                            weights.bottomRight * in.at(column.second, row.second) +
                            weights.bottomLeft * in.at(column.first, row.second);
            out.at(x, y) = static_cast<uint8_t>(sum >> Weights::kSumBits);
        }
    }
}

template <int kChromaStep>
void scale(YuvPicture<kChromaStep> in, YuvPicture<kChromaStep> out, Window window) {
    if (window.empty()) return;
    const Axis columns(in.luma.width, window.width);
    const Axis rows(in.luma.height, window.height);
    scaleSamples(in.luma, out.luma.part(window.x, window.y, window.width, window.height), columns, rows);

    const Window blocks{window.x / 2, window.y / 2, window.width / 2, window.height / 2};
    if (blocks.empty()) return;
    const auto scaleChroma = [&](Samples<kChromaStep> from, Samples<kChromaStep> plane) {
        const auto to = plane.part(blocks.x, blocks.y, blocks.width, blocks.height);
        if (from.empty()) {
            to.fill(kNeutralChroma);  // A picture one pixel wide or high has no chroma.
        } else {
            scaleSamples(from, to, columns.within(from.width), rows.within(from.height));
        }
    };
    scaleChroma(in.cb, out.cb);
    scaleChroma(in.cr, out.cr);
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
