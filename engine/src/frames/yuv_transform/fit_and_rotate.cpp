/*
 * Fits a picture into an output of another shape without distorting it much, then turns it by a
 * multiple of 90 degrees. The picture is scaled into a centred window of a temporary frame, whose
 * zero luma forms the bars around it. That frame has the output's size as it was before the turn,
 * and is rotated or simply copied into the output.
 */
#include <algorithm>
#include <array>
#include <utility>

#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_transform.h"
#include "services/arithmetic.h"
#include "services/heap.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

constexpr uint32_t kMacroblockSide = 16;

struct Extent {
    uint32_t offset;
    uint32_t size;
};

/// Centres a fitted side in the frame's, rounded up to whole macroblocks and starting on a chroma sample.
Extent centre(uint32_t size, uint32_t frameSize) {
    // A size of 406 in a frame of 1280 becomes 416 at offset 432. Sizes up to 16 are not rounded.
    if (size > kMacroblockSide) size = alignUp(size, kMacroblockSide);
    size = std::min(size, frameSize);
    const uint32_t offset = (frameSize - size) / 2;
    // An odd offset leaves at least one spare pixel on either side, so the window can grow by one
    // each way: 64 in 90 would start at 13 and becomes 66 from 12.
    return offset % 2 == 0 ? Extent{offset, size} : Extent{offset - 1, size + 2};
}

/// @return the scaler's window in `frame` that keeps the shape of `in`.
std::array<uint32_t, 4> fitWindow(const ICImageDef& in, const ICImageDef& frame) {
    // Cross products compare the two shapes without rounding. For 1920x1080 in 720x1280 they are
    // 2457600 and 777600, so the width stays 720 and the height becomes 777600 / 1920 = 405,
    // rounded up to 406.
    const uint64_t wideness = uint64_t{in.uWidth} * frame.uHeight;
    const uint64_t tallness = uint64_t{in.uHeight} * frame.uWidth;
    uint32_t width = frame.uWidth;
    uint32_t height = frame.uHeight;
    // Neither division can be by zero: a larger wideness implies a width above 0, and a larger
    // tallness a height above 0.
    if (wideness > tallness) height = alignUp(static_cast<uint32_t>(tallness / in.uWidth), 2);
    if (wideness < tallness) width = alignUp(static_cast<uint32_t>(wideness / in.uHeight), 2);
    const Extent across = centre(width, frame.uWidth);
    const Extent down = centre(height, frame.uHeight);
    return {across.offset, down.offset, across.size, down.size};
}

std::array<NV12PlaneDef, 2> planesOf(const ICImageDef& image) {
    std::array<NV12PlaneDef, 2> planes{};
    prepareYUVNV12ImagePlane(planes.data(), image.uWidth, image.uHeight, image.imgPtr, image.uWidth, image.uHeight);
    return planes;
}

void rotateInto(const ICImageDef& fitted, const ICImageDef& out, uint32_t rotation) {
    const auto from = planesOf(fitted);
    auto to = planesOf(out);
    switch (rotation) {
        case 90:
            printf_wy("WY_Rotate90RightNV12 ");
            WY_Rotate90RightNV12(0, from.data(), to.data());
            break;
        case 180:
            printf_wy("WY_Rotate180NV12 ");
            WY_Rotate180NV12(0, from.data(), to.data());
            break;
        case 270:
            printf_wy("WY_Rotate90LeftNV12 ");
            WY_Rotate90LeftNV12(0, from.data(), to.data());
            break;
        // Only a rotation of 0 arrives here, since the entry point refuses the others.
        default: copyPixels(fitted, out, yuvBytes(out));
    }
}

}  // namespace

int32_t WY_resize_AspectRatio_Roate(const ICImageDef* in, ICImageDef* out, uint32_t rotation) {
    if (in == nullptr || !hasPixels(out) || rotation % 90 != 0 || rotation >= 360) {
        printf_wy("wrong parameters");
        return kRefused;
    }
    auto black = HeapArray<uint8_t>::zeroed(yuvBytes(*out));
    if (!black) {
        printf_wy("Failed to allocate memory");
        return kRefused;
    }
    ICImageDef fitted = withPixels(*out, black.data());
    // For a quarter turn the frame is prepared lying on its side: an output of 720x1280 is fitted
    // as 1280x720.
    if (rotation % 180 != 0) std::swap(fitted.uWidth, fitted.uHeight);
    // Zero is not neutral for chroma, and the bars would otherwise look green.
    clearChroma(fitted);

    const auto window = fitWindow(*in, fitted);
    printf_wy("chg_w = %d, chg_h = %d", window[2], window[3]);
    if (VT_resizeFrame_Video_opt2_lp(in, &fitted, window.data()) == kRefused) {
        printf_wy("==== WY_resize_AspectRatio_Roate:VT_resizeFrame_Video_opt2_lp FAILED ");
        return kRefused;
    }
    printf_wy("==== WY_resize_AspectRatio_Roate:VT_resizeFrame_Video_opt2_lp SUCCESS \n");
    printf_wy("==== WY_resize_AspectRatio_Roate:sTempImage.uWidth = %d sTempImage.uheight = %d \n", fitted.uWidth,
              fitted.uHeight);
    rotateInto(fitted, *out, rotation);
    return kDone;
}
