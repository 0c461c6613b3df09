/*
 * Puts text and templates over YUV 4:2:0 frames. Text starts as an RGB565 clip, which is converted
 * to a planar one while the luma of its key colour is worked out. The two text painters copy the
 * background to the output, then paint those clip pixels whose luma differs from the key's.
 * Merge_Template works in the frame itself instead, blending in a semi-planar template by the
 * weights of an alpha picture.
 */
#include "nuvorel/yuv_overlay.h"

#include <algorithm>

#include "frames/rgb_picture.h"
#include "nuvorel/color_conversion.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_transform.h"
#include "services/arithmetic.h"
#include "services/heap.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

constexpr auto kPlanar = IC_FORMAT_YCbCr420_FRAME_PK;

const void* address(const void* pointer) {
    return pointer;
}

// Red is the lowest byte of the key, then green, then blue. The colour passes through RGB565
// first, so that it is the one an RGB565 clip can hold: 0x0000FF counts as red 248, not 255.
uint8_t keyLuma(uint32_t keyColour) {
    const auto byte = [keyColour](int index) { return static_cast<int>(keyColour >> (8 * index) & 0xFF); };
    return kToY.of(unpackRgb565(truncateToRgb565({byte(0), byte(1), byte(2)})));
}

// Half open. A clip that lies wholly off the frame gives an end at or below begin, and loops over
// the range then do nothing.
struct BlockRange {
    int begin;
    int end;
};

/// @return those of a clip's `count` blocks, laid from pixel `position` on, that fall on the frame's `frameCount`.
BlockRange visibleBlocks(int32_t position, int count, int frameCount) {
    // The shift rounds down for negative positions too. For position -6, a count of 10 and a frame
    // of 5 blocks, first is -3, so the clip's blocks 3 to 7 are visible.
    const int64_t first = position >> 1;
    return {static_cast<int>(std::max<int64_t>(-first, 0)),
            static_cast<int>(std::min<int64_t>(frameCount - first, count))};
}

/// A block with any opaque pixel takes the clip's chroma.
template <class YuvView>
void paintClip(YuvView frame, Planar clip, int32_t x, int32_t y, uint8_t keyY) {
    const BlockRange columns = visibleBlocks(x, clip.cb.width, frame.cb.width);
    const BlockRange rows = visibleBlocks(y, clip.cb.height, frame.cb.height);
    for (int row = rows.begin; row < rows.end; ++row) {
        for (int column = columns.begin; column < columns.end; ++column) {
            forEachPixelOfBlock(column, row, [&](int clipX, int clipY) {
                const uint8_t luma = clip.luma.at(clipX, clipY);
                // Transparency is judged by luma alone, whatever the chroma.
                if (luma == keyY) return;
                frame.luma.at(x + clipX, y + clipY) = luma;
                // Here x and y are either even or not negative, so halving them agrees with the
                // rounding down in visibleBlocks. A caller that passed odd negative positions
                // would shift the chroma by a block and could write before the plane.
                frame.cb.at(x / 2 + column, y / 2 + row) = clip.cb.at(column, row);
                frame.cr.at(x / 2 + column, y / 2 + row) = clip.cr.at(column, row);
            });
        }
    }
}

/// @return false, with nothing written, unless `output` can take the background.
bool copyBackground(const ICImageDef& background, const ICImageDef& output) {
    if (!hasPixels(&background) || !hasPixels(&output) || !sameSize(background, output)) return false;
    copyPixels(background, output, yuvBytes(background));
    return true;
}

// The clip must lie wholly on the background. The sums are made in 64 bits, because x = 2147483647
// with a width of 2 would overflow an int32_t.
bool canPaintPlanar(const ICImageDef& background, const ICImageDef& clip, int32_t x, int32_t y) {
    return hasPixels(&clip) && clip.eFormat == kPlanar && background.eFormat == kPlanar && x >= 0 && y >= 0 &&
           x + int64_t{clip.uWidth} <= background.uWidth && y + int64_t{clip.uHeight} <= background.uHeight &&
           isEvenSized(clip) && isEvenSized(background);
}

/// Makes `clip` describe a copy that is no larger than `frame`. @return that copy's pixels, or nothing on failure.
HeapArray<uint8_t> shrinkToFit(ICImageDef& clip, const ICImageDef& frame) {
    // Each side is limited on its own, so the shape may change: a clip of 200x50 for a frame of
    // 100x100 becomes 100x50.
    ICImageDef shrunk{std::min(clip.uWidth, frame.uWidth), std::min(clip.uHeight, frame.uHeight), kPlanar, nullptr,
                      nullptr};
    auto pixels = HeapArray<uint8_t>::zeroed(yuvBytes(shrunk));
    shrunk.imgPtr = pixels.data();
    const int32_t result = VT_resizeFrame_Video_opt2(&clip, &shrunk, nullptr, 0);
    if (result == kRefused) return {};
    printf_wy("VT_resizeFrame_Video_opt2 ret_val=%d\n", result);
    printf_wy("Resize text buffer\n");
    // From here the clip points into the returned array, which the caller must keep for as long as
    // it uses the clip.
    clip = shrunk;
    return pixels;
}

/// The two shares are truncated one by one, so even an alpha of 0 darkens by a level.
void blend(uint8_t& below, uint8_t above, int alpha) {
    // With an alpha of 128, 100 below and 200 above give 49 + 100 = 149. The sum never passes 254,
    // so the cast loses nothing.
    below = static_cast<uint8_t>((((255 - alpha) * below) >> 8) + ((alpha * above) >> 8));
}

// The template covers the frame from its top left corner. Of the three bytes of each alpha pixel
// only the first is read.
void blendTemplate(SemiPlanar frame, SemiPlanar templ, Rgb888Picture alpha) {
    for (int row = 0; row < templ.cb.height; ++row) {
        for (int column = 0; column < templ.cb.width; ++column) {
            forEachPixelOfBlock(column, row,
                                [&](int x, int y) { blend(frame.luma.at(x, y), templ.luma.at(x, y), alpha.at(x, y)); });
            // One alpha has to serve the chroma of the whole block, and it is taken from the lower
            // right pixel: block (3, 2) uses pixel (7, 5).
            const int blockAlpha = alpha.at(2 * column + 1, 2 * row + 1);
            blend(frame.cb.at(column, row), templ.cb.at(column, row), blockAlpha);
            blend(frame.cr.at(column, row), templ.cr.at(column, row), blockAlpha);
        }
    }
}

}  // namespace

int32_t VT_ConvertTextRgb565_YUV(const ICImageDef* psClipArtRgb, ICImageDef* psClipArtYuv, uint32_t keyColour,
                                 uint8_t* pu8YBackground) {
    // Cleared ahead of the checks, so that the width reads 0 after a refusal for whatever reason.
    if (psClipArtYuv != nullptr) psClipArtYuv->uWidth = 0;
    if (!hasPixels(psClipArtRgb) || pu8YBackground == nullptr || psClipArtYuv == nullptr) {
        printf_wy(
            "return False from VT_ConvertTextRgb565_YUV 1 with psClipArtRgb = %p  with pu8YBackground  = %p"
            "  and psClipArtYuv = %p\n",
            address(psClipArtRgb), address(pu8YBackground), address(psClipArtYuv));
        return kRefused;
    }
    // A clip that already has pixels is refused, since its pointer is about to be replaced and the
    // old buffer would be lost.
    if (psClipArtYuv->imgPtr != nullptr || psClipArtRgb->eFormat != IC_FORMAT_RGB565) {
        printf_wy(
            "return False from VT_ConvertTextRgb565_YUV 2 with psClipArtYuv->imgPtr = %p"
            "  and psClipArtRgb->eFormat = %d\n",
            address(psClipArtYuv->imgPtr), psClipArtRgb->eFormat);
        return kRefused;
    }
    // Odd sides are rounded up to whole chroma blocks: text of 101x33 gets a clip of 102x34.
    ICImageDef clip{alignUp(psClipArtRgb->uWidth, 2), alignUp(psClipArtRgb->uHeight, 2), kPlanar, nullptr, nullptr};
    printf_wy("return TRUE from VT_ConvertTextRgb565_YUV   with u32ClipWe = %d and  u32ClipHe = %d\n", clip.uWidth,
              clip.uHeight);
    // Ownership leaves the HeapArray here. On success the buffer passes to the caller through
    // psClipArtYuv, and nothing here frees it.
    clip.imgPtr = HeapArray<uint8_t>::zeroed(yuvBytes(clip)).release();
    if (clip.imgPtr == nullptr) {
        printf_wy("return False from VT_ConvertTextRgb565_YUV 3   with pu8ClipYuv  = %d\n", 0);
        return kRefused;
    }
    clip.uvPtr = behindLuma(clip);
    if (isEvenSized(*psClipArtRgb)) {
        printf_wy("IC_Convert_Oddrgb565_to_ycbcr420lp supported  2\n");
        Convert_rgb565_to_yuv420fp(psClipArtRgb, &clip);
    } else {
        printf_wy("IC_Convert_Oddrgb565_to_ycbcr420lp supported  1\n");
        Convert_Oddrgb565_to_yuv420fp(psClipArtRgb, &clip);
    }
    *psClipArtYuv = clip;
    *pu8YBackground = keyLuma(keyColour);
    return kDone;
}

int32_t VT_Add_YuvText(const ICImageDef* background, ICImageDef* output, const ICImageDef* psClipArtYuv, int32_t x,
                       int32_t y, uint8_t keyY) {
    if (background == nullptr || output == nullptr || psClipArtYuv == nullptr) return kRefused;
    printf_wy("psClipArtYuv->uWidth=%d,psClipArtYuv->uHeight=%d\n", psClipArtYuv->uWidth, psClipArtYuv->uHeight);
    ICImageDef clip = *psClipArtYuv;
    // Declared outside the branch because the clip may point into it until paintClip is done.
    HeapArray<uint8_t> shrunkPixels;
    if (!fitsInside(clip, *background)) {
        // A side that is too long will be cut to exactly the frame's length, so 0 is the one
        // position at which it fits.
        if (clip.uWidth > background->uWidth) x = 0;
        if (clip.uHeight > background->uHeight) y = 0;
        shrunkPixels = shrinkToFit(clip, *background);
        if (!shrunkPixels) return kRefused;
    }
    // The background is copied before the clip is judged, so the output may already hold the plain
    // background when this refuses.
    if (!copyBackground(*background, *output) || !canPaintPlanar(*background, clip, x, y)) {
        printf_wy("===== VT_Add_YuvText : Invalid Input Data : ClipW:%d \t ClipH:%d ========== \n", clip.uWidth,
                  clip.uHeight);
        printf_wy("=====X:%d \t Y:%d ========== \n", x, y);
        return kRefused;
    }
    paintClip(planar(*output), planar(clip), x, y, keyY);
    printf_wy(" At the end of funtion VT_Add_YuvText psClipArtYuv->uWidth=%d,psClipArtYuv->uHeight=%d\n",
              psClipArtYuv->uWidth, psClipArtYuv->uHeight);
    return kDone;
}

int32_t VT_Add_YuvText_lp(const ICImageDef* background, ICImageDef* output, const ICImageDef* clip, int32_t x,
                          int32_t y, uint8_t keyY) {
    if (background == nullptr || output == nullptr || clip == nullptr) return kRefused;
    if (!fitsInside(*clip, *background) || !copyBackground(*background, *output) || !hasPixels(clip)) return kRefused;
    // Positions may lie off the frame, as paintClip cuts the clip to what is visible. They are
    // rounded down to even ones, 7 to 6 and -3 to -4, to keep luma and chroma together.
    paintClip(semiPlanar(*output), planar(*clip), x & ~1, y & ~1, keyY);
    return kDone;
}

int32_t Merge_Template(ICImageDef* frame, const ICImageDef* templ, const ICImageDef* alpha) {
    printf_wy("Merging Entered\n");
    if (!hasBothPlanes(frame) || !hasBothPlanes(templ) || !hasPixels(alpha)) {
        printf_wy("Merging Failure_Null Pointer \n");
        return kRefused;
    }
    // Alpha and template must match pixel for pixel, while the frame may be larger than both.
    if (!sameSize(*alpha, *templ) || !fitsInside(*templ, *frame)) {
        printf_wy("Merging Failure_Invalid width and Height is %d %d \n", alpha->uWidth, alpha->uHeight);
        return kRefused;
    }
    blendTemplate(semiPlanar(*frame, frame->uvPtr), semiPlanar(*templ, templ->uvPtr), Rgb888Picture(*alpha));
    printf_wy("Merging Sucess\n");
    return kDone;
}
