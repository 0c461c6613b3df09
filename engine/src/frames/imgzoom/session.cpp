/*
 * Creates zoom sessions, reports their pictures and frees them. A handle is a heap cell pointing
 * to the session, which owns a display picture to render into and a working copy of the source,
 * enlarged when the source is small. The caller's pixels are only read while the session opens.
 * The valid flag is set once every part exists and cleared just before everything is freed.
 */
#include "frames/imgzoom/session.h"

#include <algorithm>
#include <memory>

#include "frames/bilinear.h"
#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_transform.h"
#include "services/arithmetic.h"
#include "services/heap.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

// The pixels go first, because their address is stored in the record.
void freePicture(ICImageDef* picture) {
    if (picture != nullptr) wy_free(picture->imgPtr);
    wy_free(picture);
}

/// Frees a handle and as much of its session as was made.
struct HandleDeleter {
    // The session starts out zeroed, so parts that were never made are null here. `handle` itself
    // must not be null; unique_ptr skips the deleter in that case, and IF_ZoomEndSession checks
    // beforehand.
    void operator()(ZHandle** handle) const {
        if (*handle != nullptr) {
            freePicture((*handle)->display);
            freePicture((*handle)->working);
        }
        wy_free(*handle);
        wy_free(handle);
    }
};

/// 0 for a format that sessions do not take.
uint64_t pictureBytes(const ICImageDef& picture) {
    switch (picture.eFormat) {
        case IC_FORMAT_RGB565: return pixelCount(picture) * 2;
        case IC_FORMAT_RGB888: return pixelCount(picture) * 3;
        case IC_FORMAT_YCbCr420_LP: return yuvBytes(picture);
        default: return 0;
    }
}

/// @return a record for freePicture with the size and format of `shape` and `bytes` of zeroed pixels, or null.
ICImageDef* newPicture(const ICImageDef& shape, uint64_t bytes) {
    auto record = allocateZeroed<ICImageDef>();
    auto pixels = HeapArray<uint8_t>::zeroed(bytes);
    // If only one allocation succeeded, its owner frees it on this return.
    if (!record || !pixels) return nullptr;
    *record = withPixels(shape, pixels.release());
    return record.release();
}

ICImageDef* newWorkingPicture(const ICImageDef& picture) {
    const uint32_t factor = workingFactor(picture);
    // Dividing the limit instead of multiplying the sides avoids 32-bit overflow, and it makes the
    // products in the next line fit.
    if (std::max(picture.uWidth, picture.uHeight) > kLongestSide / factor) return nullptr;
    const ICImageDef shape{picture.uWidth * factor, picture.uHeight * factor, picture.eFormat, nullptr, nullptr};
    ICImageDef* working = newPicture(shape, pictureBytes(shape));
    if (working == nullptr) return nullptr;
    if (factor == 1) {
        copyPixels(picture, *working, pictureBytes(picture));
    } else {
        // The scaler refuses RGB, which leaves the picture blank. No render would show it either.
        VT_resizeFrame_Video_opt2_lp(&picture, working, nullptr);
    }
    return working;
}

// Outside aspect mode, or when the picture is smaller than the target both ways, each side is
// simply capped on its own. Otherwise the picture fills one side of the target and keeps its
// proportions. Neither result side exceeds the target's, which the buffer size in openSession
// relies on. Both pictures must be non-empty.
ICImageDef displayShape(const ICImageDef& picture, ICImageDef target, uint8_t fitMode) {
    if (fitMode != IF_ZOOM_FIT_ASPECT || (picture.uWidth < target.uWidth && picture.uHeight < target.uHeight)) {
        target.uWidth = std::min(picture.uWidth, target.uWidth);
        target.uHeight = std::min(picture.uHeight, target.uHeight);
        return target;
    }
    // 4000x3000 into 1080x1920 gives a height of 810, which fits. Into 1920x1080 it gives 1440,
    // which is too tall, so the width is derived from the height instead: 1440x1080. Very flat
    // pictures would round to 0 and are raised to 1.
    const uint64_t heightAtFullWidth = uint64_t{target.uWidth} * picture.uHeight / picture.uWidth;
    if (heightAtFullWidth <= target.uHeight) {
        target.uHeight = std::max(static_cast<uint32_t>(heightAtFullWidth), 1U);
    } else {
        target.uWidth =
            std::max(static_cast<uint32_t>(uint64_t{target.uHeight} * picture.uWidth / picture.uHeight), 1U);
    }
    return target;
}

// The unique_ptr owns the cell from the start, so each early return frees whatever has been built
// so far.
ZHandle** openSession(const ICImageDef& picture, const ICImageDef& target, uint8_t fitMode) {
    std::unique_ptr<ZHandle*, HandleDeleter> handle(static_cast<ZHandle**>(wy_calloc(1, sizeof(void*))));
    if (!handle) return nullptr;
    ZHandle* session = *handle = allocateZeroed<ZHandle>().release();
    if (session == nullptr) return nullptr;
    // The buffer is sized for the whole target, although the shape may be smaller.
    session->display = newPicture(displayShape(picture, target, fitMode), displayBytes(target));
    if (session->display == nullptr) return nullptr;
    session->working = newWorkingPicture(picture);
    if (session->working == nullptr) return nullptr;

    // The first window covers the whole working picture; its origin is already 0 from the zeroed
    // allocation. These sides are the enlarged ones: a 300x200 source gives 2400x1600.
    session->windowWidth = session->working->uWidth;
    session->windowHeight = session->working->uHeight;
    session->workingWidth = static_cast<int32_t>(session->windowWidth);
    session->workingHeight = static_cast<int32_t>(session->windowHeight);
    session->zoomFactor = 1.0F;
    session->valid = 1;
    return handle.release();
}

}  // namespace

// The shorter side decides: 320 gives 8, 321 to 640 give 4, and anything above gives 1.
uint32_t nuvorel::frames::workingFactor(const ICImageDef& picture) {
    const uint32_t shorterSide = std::min(picture.uWidth, picture.uHeight);
    if (shorterSide <= 320) return 8;
    return shorterSide <= 640 ? 4 : 1;
}

uint64_t nuvorel::frames::displayBytes(const ICImageDef& display) {
    if (display.eFormat != IC_FORMAT_YCbCr420_LP) return pictureBytes(display);
    // Chroma sides round up, unlike in yuvBytes: 5x3 needs 15 + 2 * 3 * 2 = 27 bytes, where
    // yuvBytes gives 22.
    return pixelCount(display) +
           2 * divideRoundingUp<uint64_t>(display.uWidth, 2) * divideRoundingUp<uint64_t>(display.uHeight, 2);
}

ZHandle** IF_InitZoomHandle(const ICImageDef* picture, enumImageFormat format, uint32_t targetHeight,
                            uint32_t targetWidth, int32_t* error, uint8_t fitMode) {
    // Works on a copy, so a null picture looks like an empty one and the caller's record stays
    // untouched. The `format` argument replaces the format in the record.
    ICImageDef source = picture != nullptr ? *picture : ICImageDef{};
    source.eFormat = format;
    const ICImageDef target{targetWidth, targetHeight, format, nullptr, nullptr};
    // Set before the checks, so that each later failure, including a failed allocation, reports
    // this code. Only success overwrites it.
    if (error != nullptr) *error = IF_ZOOM_INVALID_ARGS;
    if (error == nullptr || source.imgPtr == nullptr || isEmpty(source) || isEmpty(target)) {
        printf_wy(
            "Failed in IF_InitZoomPanCommon with error = %d,input buffer = %p,target Height = %d,"
            "target width = %d,buffer length = %d",
            IF_ZOOM_INVALID_ARGS, static_cast<void*>(source.imgPtr), targetHeight, targetWidth,
            static_cast<int>(pictureBytes(source)));
        return nullptr;
    }
    // The source is known to be non-empty here, so zero bytes can only mean an unsupported format.
    if (pictureBytes(source) == 0) {
        printf_wy("Failed in IF_InitZoomPanCommon with error = %d,Image Format = %d", *error, format);
        return nullptr;
    }
    // No such buffer can be had, and for the largest targets its size would wrap around.
    if (pixelCount(target) > kLargestBlock) return nullptr;
    ZHandle** handle = openSession(source, target, fitMode);
    if (handle == nullptr) return nullptr;
    *error = IF_ZOOM_DONE;
    printf_wy("oIsVaildSession is true");
    return handle;
}

int32_t IF_get_Selective_zoom_display_buffer(ZHandle** handle, ICImageDef* out) {
    ZHandle* session = sessionOf(handle);
    if (session == nullptr) {
        printf_wy("Failed in IF_get_zoom_display_buffer due to invalid args with,psZHandle = %d", 0);
        return IF_ZOOM_INVALID_ARGS;
    }
    if (out == nullptr) {
        printf_wy("Failed in IF_get_zoom_display_buffer due to invalid args with psOutBuf = %d", 0);
        return IF_ZOOM_INVALID_ARGS;
    }
    if (session->valid == 0) {
        printf_wy("Failed in IF_get_zoom_display_buffer due to invalid args with session = %d", session->valid);
        return IF_ZOOM_INVALID_ARGS;
    }
    // The caller gets the session's own pixel pointer, not a copy. It must not be freed by the
    // caller, and it dies with the session or with a failed render. The caller's uvPtr is kept as
    // it was.
    const ICImageDef& display = *session->display;
    *out = {display.uWidth, display.uHeight, display.eFormat, display.imgPtr, out->uvPtr};
    return IF_ZOOM_DONE;
}

// Reports the working picture's size, which is the coordinate space of the zoom functions and can
// be 4 or 8 times the source's. It answers with kDone or kRefused, not with a zoom result.
int32_t IF_zoom_get_actual_image_dimensions(ZHandle** handle, uint32_t* width, uint32_t* height) {
    const ZHandle* session = sessionOf(handle);
    if (session == nullptr || width == nullptr || height == nullptr) return kRefused;
    *width = session->working->uWidth;
    *height = session->working->uHeight;
    return kDone;
}

int32_t IF_ZoomEndSession(ZHandle** handle) {
    ZHandle* session = sessionOf(handle);
    if (session == nullptr) {
        printf_wy("Failed in IF_ZoomEndSession due to invalid args with psZHandle = %d", 0);
        return IF_ZOOM_INVALID_ARGS;
    }
    if (session->valid == 0) {
        printf_wy("Failed in IF_ZoomEndSession due to invalid args with session = %d", session->valid);
        return IF_ZOOM_INVALID_ARGS;
    }
    session->valid = 0;
    // Frees the handle cell too, so the caller must drop its pointer, along with any display
    // pixels obtained earlier.
    HandleDeleter()(handle);
    return IF_ZOOM_DONE;
}
