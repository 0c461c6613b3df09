/*
 * Checks the overlay code on tiny pictures whose expected bytes are written out or built by a
 * plain loop. An RGB565 picture is turned into a planar clip together with the luma of its key
 * colour, and that luma then marks the pixels that stay transparent when a clip is painted onto a
 * planar or semi-planar frame. Blending a template through a mask is a separate path that changes
 * the frame in place. Refused calls must return 0, and some are also held to what they leave in
 * the output.
 */
#include <gmock/gmock.h>

#include "nuvorel/yuv_overlay.h"
#include "pictures.h"
#include "services/heap.h"
#include "support/allocation_watch.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using testing::ElementsAre;

// Luma of the RGB565 green 0x07E0: its components are 0, 252 and 0, and limited-range BT.601 gives
// 16 + 0.504 * 252 = 143.
constexpr uint8_t kKey = 143;

TEST(ClipArt, BecomesAnEvenPlanarClipWithTheKeysLuma) {
    constexpr uint16_t kGreen = 0x07E0;
    // Both pictures must end as the same 4x2 clip. The 3x1 one gets there by repeating its last
    // column and its only row.
    for (const Picture& art : {rgb565Picture(3, 1, {kGreen, kGreen, 0xFFFF}),
                               rgb565Picture(4, 2, {kGreen, kGreen, 0xFFFF, 0xFFFF, kGreen, kGreen, 0xFFFF, 0xFFFF})}) {
        failEachAllocation([&](const AllocationWatch& watch) {
            ICImageDef clip{7, 7, kRgb888, nullptr, nullptr};
            uint8_t keyY = 0;
            // The key holds red 7, green 255 and blue 7. Cut to 5, 6 and 5 bits they are 0, 63 and
            // 0, the same green as in the pictures, so key and green pixels share one luma.
            const int32_t result = VT_ConvertTextRgb565_YUV(&art, &clip, 0x0007FF07, &keyY);
            // Owns the pixels before the first ASSERT, which returns from the lambda when it fails
            // and would leak them.
            const HeapPtr<uint8_t> pixels(clip.imgPtr);
            ASSERT_EQ(result, watch.failed() ? 0 : 1);
            EXPECT_EQ(clip.uWidth, watch.failed() ? 0U : 4U);
            if (watch.failed()) return;
            EXPECT_EQ(keyY, kKey);
            EXPECT_EQ(clip.uHeight, 2U);
            EXPECT_EQ(clip.eFormat, kPlanar);
            EXPECT_EQ(clip.uvPtr, clip.imgPtr + 8);
            EXPECT_THAT(std::span(clip.imgPtr, 12),
                        ElementsAre(kKey, kKey, 231, 231, kKey, kKey, 231, 231, 55, 127, 35, 127));
            EXPECT_EQ(VT_ConvertTextRgb565_YUV(&art, &clip, 0, &keyY), 0) << "the clip already has pixels";
        });
    }
    const Picture rgb888(kRgb888, 2, 2);
    ICImageDef clip{};
    uint8_t keyY = 0;
    EXPECT_EQ(VT_ConvertTextRgb565_YUV(&rgb888, &clip, 0, &keyY), 0);
    EXPECT_EQ(VT_ConvertTextRgb565_YUV(nullptr, &clip, 0, &keyY), 0);

    const Picture red = rgb565Picture(1, 1, {0xF800});
    ASSERT_EQ(VT_ConvertTextRgb565_YUV(&red, &clip, 0x000000FF, &keyY), 1);
    EXPECT_EQ(keyY, *HeapPtr<uint8_t>(clip.imgPtr)) << "red is the key colour's lowest byte";
}

int32_t addText(const Picture& background, Picture& out, const Picture& clip, int x, int y) {
    return (background.eFormat == kNv12 ? VT_Add_YuvText_lp : VT_Add_YuvText)(&background, &out, &clip, x, y, kKey);
}

TEST(YuvText, PaintsOpaquePixelsAndTheChromaOfTheirBlocks) {
    // Three blocks: one with only its bottom-right pixel, a transparent one, and one with its top row.
    const Picture clip(kPlanar, 6, 2,
                       {kKey, kKey, kKey, kKey, 2, 3, kKey, 1, kKey, kKey, kKey, kKey, 11, 12, 13, 21, 22, 23});
    // `left` and `top` are where the clip must land. Planar frames take odd positions as given,
    // while semi-planar ones round down to even, also below zero: 3 becomes 2 and -1 becomes -2.
    // There the clip may hang over an edge or miss the frame altogether, and the call still
    // succeeds.
    const struct {
        enumImageFormat format;
        int x, y, left, top;
    } cases[] = {
        {kPlanar, 2, 4, 2, 4}, {kPlanar, 1, 3, 1, 3}, {kNv12, 3, 3, 2, 2}, {kNv12, -1, 0, -2, 0},
        {kNv12, 6, 4, 6, 4},   {kNv12, 0, -1, 0, -2}, {kNv12, 0, 6, 0, 6}, {kNv12, INT32_MIN, INT32_MAX, 99, 99},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const Picture background = randomPicture(each.format, 8, 6);
        Picture expected = background;
        // The clip's three pixels whose luma differs from the key; the middle block has none, so
        // its chroma 12 and 22 must not show up.
        for (const auto& [x, y] : {std::pair(1, 1), {4, 0}, {5, 0}}) {
            if (each.left + x < 0 || each.left + x >= 8 || each.top + y < 0 || each.top + y >= 6) continue;
            expected.bytes[(each.top + y) * 8 + each.left + x] = clip.luma(x, y);
            // Chroma follows the clip's blocks, not the painted pixel. With the clip at (1, 3),
            // its pixel (1, 1) lands on (2, 4), yet its chroma goes to column 0, row 1.
            expected.bytes[expected.chromaIndex(each.left / 2 + x / 2, each.top / 2, 0)] = clip.cb(x / 2, 0);
            expected.bytes[expected.chromaIndex(each.left / 2 + x / 2, each.top / 2, 1)] = clip.cr(x / 2, 0);
        }
        Picture out(each.format, 8, 6);
        ASSERT_EQ(addText(background, out, clip, each.x, each.y), 1);
        EXPECT_EQ(out.bytes, expected.bytes);
    }
}

TEST(YuvText, ShrinksAWideClipOntoAPlanarFrame) {
    const Picture background = paint(kPlanar, 4, 4, flat(1), flat(2), flat(3));
    const Picture clip = paint(
        kPlanar, 10, 2, [](int x, int) { return 8 * x; }, flat(60), flat(70));
    failEachAllocation([&](const AllocationWatch& watch) {
        Picture out(kPlanar, 4, 4);
        // The clip is cut to the frame's width of 4 and so starts at column 0 despite x = 3. Each
        // step covers (10 - 1) / 4 = 2.25 clip pixels, which at 8 per pixel gives 0, 18, 36 and
        // 54.
        const int32_t result = addText(background, out, clip, 3, 2);
        ASSERT_EQ(result, watch.failed() ? 0 : 1);
        if (watch.failed()) return;
        EXPECT_THAT(out.lumaBytes(), ElementsAre(1, 1, 1, 1, 1, 1, 1, 1, 0, 18, 36, 54, 0, 18, 36, 54));
        EXPECT_THAT(out.chromaBytes(), ElementsAre(2, 2, 60, 60, 3, 3, 70, 70));
    });
}

TEST(YuvText, ChecksTheOutputBeforeCopyingAndThePlaceAfter) {
    const Picture clip(kPlanar, 4, 4);
    for (const auto format : {kPlanar, kNv12}) {
        const Picture background = randomPicture(format, 8, 8);
        // Only the declared height is wrong: 96 bytes would hold a whole 8x8 frame, so an early
        // copy would show up as changed bytes.
        Picture out(format, 8, 6, Bytes(96, kUnwritten));
        EXPECT_EQ(addText(background, out, clip, 0, 0), 0);
        EXPECT_TRUE(out.untouched());
        out.uHeight = 8;
        out.imgPtr = nullptr;
        EXPECT_EQ(addText(background, out, clip, 0, 0), 0);
    }
    const Picture background = randomPicture(kPlanar, 8, 8);
    // One column too far left, one row too low (5 + 4 > 8), and a sum that would overflow an int.
    // The planar function refuses them, but only after the background has been copied.
    for (const auto& [x, y] : {std::pair(-1, 0), {0, 5}, {INT32_MAX, 0}}) {
        const LogCapture log;
        Picture out(kPlanar, 8, 8);
        EXPECT_EQ(addText(background, out, clip, x, y), 0);
        EXPECT_EQ(out.bytes, background.bytes);
        EXPECT_TRUE(log.contains("Invalid Input Data : ClipW:4"));
    }
    // A semi-planar frame does not shrink a clip that is wider than itself; it refuses it.
    Picture narrow(kNv12, 2, 8);
    EXPECT_EQ(addText(narrow, narrow, clip, 0, 0), 0);
}

TEST(Template, BlendsByTheMasksFirstByte) {
    Picture frame = paint(kNv12, 4, 2, flat(100), flat(50), flat(150));
    Picture templ = paint(kNv12, 2, 2, flat(200), flat(0), flat(0));
    uint8_t chroma[] = {250, 10};
    templ.uvPtr = chroma;
    const Picture alpha(kRgb888, 2, 2, {0, 9, 9, 255, 9, 9, 128, 9, 9, 64, 9, 9});
    ASSERT_EQ(Merge_Template(&frame, &templ, &alpha), 1);
    // Each share is cut on its own: frame * (255 - a) / 256 plus template * a / 256. Mask 0
    // therefore still darkens 100 to 99, and mask 64 gives 74 + 50.
    EXPECT_THAT(frame.lumaBytes(), ElementsAre(99, 199, 100, 100, 49 + 100, 74 + 50, 100, 100));
    // The block takes the mask of its bottom-right pixel, 64: Cb is 50 * 191 / 256 = 37 plus 250 *
    // 64 / 256 = 62. The template's chroma is read through `uvPtr`, not from behind its luma.
    EXPECT_THAT(frame.chromaBytes(), ElementsAre(37 + 62, 111 + 2, 50, 150));

    const Picture wideAlpha(kRgb888, 4, 2);
    EXPECT_EQ(Merge_Template(&frame, &templ, &wideAlpha), 0);
    EXPECT_EQ(Merge_Template(&templ, &frame, &wideAlpha), 0) << "a template larger than the frame";
    EXPECT_EQ(Merge_Template(&frame, &templ, nullptr), 0);
}

}  // namespace
}  // namespace nuvorel::test
