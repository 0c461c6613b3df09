/*
 * Converts an RGB picture to NV12 at nearly its own size in a temporary buffer, then scales that
 * into the caller's output.
 */
#include "tracks/Picture.h"

#include "nuvorel/yuv_transform.h"

namespace nuvorel {

FitResult fitAsNv12(Picture& rgb, RgbConversion convert, ICImageDef& out) {
    // NV12 shares chroma among 2x2 pixels, so 641x481 becomes 640x480. A picture one pixel wide
    // becomes empty and is refused.
    const PictureSize even{rgb.size.width & ~1U, rgb.size.height & ~1U};
    // The scaler counts rows and columns in 16 bits.
    if (even.area() == 0 || even.width > UINT16_MAX || even.height > UINT16_MAX) return FitResult::kNotFitted;
    auto pixels = HeapArray<uint8_t>::uninitialized(even.nv12Bytes());
    if (!pixels) return FitResult::kNoMemory;

    const ICImageDef source = describePicture(rgb.size, IC_FORMAT_RGB888, rgb.pixels.data());
    ICImageDef working = describePicture(even, IC_FORMAT_YCbCr420_LP, pixels.data());
    if (convert(&source, &working) != 1) return FitResult::kNotConverted;
    return WY_resize_AspectRatio_Roate(&working, &out, 0) == 1 ? FitResult::kDone : FitResult::kNotFitted;
}

}  // namespace nuvorel
