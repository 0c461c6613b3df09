/*
 * Draws small text overlays on RGB565 and planar YUV frames and compares whole pictures, so a
 * stray pixel shows as clearly as a missing one. The overlays share one helper that sets the
 * transparent colour, and the tests vary position, stop flag, memory and sizes around it.
 */
#include <gmock/gmock.h>

#include "nuvorel/globals.h"
#include "nuvorel/vt_transform.h"
#include "pictures.h"
#include "support/allocation_watch.h"

namespace nuvorel::test {
namespace {

using testing::ElementsAre;

constexpr uint16_t kMagenta = 0xF81F;

/// Magenta is transparent; the key has low bits that RGB565 lacks.
VT_text_overlay overlayOf(const Words& pixels, uint32_t width, uint32_t x, uint32_t y) {
    // The height follows from the length: six words at width 3 make two rows. The key's green 0x03
    // loses its two low bits in RGB565 and becomes 0, like magenta's.
    return {width, static_cast<uint32_t>(pixels.size()) / width, 0, pixels.data(), 0, x, y, {0xFF, 0x03, 0xFF, 0x55}};
}

TEST(TextOverlay, DrawsWhatIsOpaqueAndInsideTheFrame) {
    // At (1, 0) the 21 lands on index 1 and the 24 on index 6. At UINT32_MAX a wrapping sum would
    // put the 24 in column 0.
    const Words text = {21, kMagenta, kMagenta, 24};
    const struct {
        uint32_t x, y;
        Words expected;
    } cases[] = {
        {1, 0, {1, 21, 3, 4, 5, 6, 24, 8, 9, 10, 11, 12}},
        {3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 21}},
        {0, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {UINT32_MAX, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& each : cases) {
        Picture frame = rgb565Picture(4, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
        Picture out(kRgb565, 4, 3);
        ASSERT_EQ(VT_Add_Text(&frame, &out, overlayOf(text, 2, each.x, each.y)), 1);
        EXPECT_EQ(out.words(), each.expected);
        // Works in place and overwrites the frame, so it comes after the call that reads it.
        ASSERT_EQ(VT_Add_Text_BlackFrame(&frame, &frame, overlayOf(text, 2, each.x, each.y)), 1);
        EXPECT_EQ(frame.words(), each.expected);
    }
}

TEST(TextOverlay, GivesUpWithoutPixelsOrWhenTheExportStops) {
    const Words text = {7};
    const Picture frame = rgb565Picture(2, 1, {1, 2});
    Picture out(kRgb565, 2, 1);
    EXPECT_EQ(VT_Add_Text(&frame, &out, {}), 0);
    VT_end_flag = 1;
    EXPECT_EQ(VT_Add_Text(&frame, &out, overlayOf(text, 1, 0, 0)), 0);
    EXPECT_TRUE(out.untouched());
    EXPECT_EQ(VT_Add_Text_BlackFrame(&frame, &out, overlayOf(text, 1, 0, 0)), 1);
    // The flag is global and would stop later tests.
    VT_end_flag = 0;
    EXPECT_THAT(out.words(), ElementsAre(7, 2));
}

TEST(TextOverlay, GoesThroughRgb565OnAYuvFrame) {
    const Picture black = paint(kPlanar, 4, 2, flat(16), flat(128), flat(128));
    const Words text = {0xFFFF, 0xFFFF, kMagenta, 0xFFFF, 0xFFFF, kMagenta};
    failEachAllocation([&](const AllocationWatch& watch) {
        Picture out(kPlanar, 4, 2);
        const int32_t result = VT_Add_Text_yuv(&black, &out, overlayOf(text, 3, 0, 0));
        ASSERT_EQ(result, watch.failed() ? 0 : 1);
        // Y 16 is read as RGB (16, 16, 16), which is Y 30.
        if (result == 1) {
            EXPECT_THAT(out.bytes, ElementsAre(231, 231, 30, 30, 231, 231, 30, 30, 127, 128, 127, 128));
        }
    });
    Picture out(kPlanar, 4, 2);
    // This overlay is six pixels wide and one high.
    EXPECT_EQ(VT_Add_Text_yuv(&black, &out, overlayOf(text, 6, 0, 0)), 0);
    Picture smaller(kPlanar, 2, 2);
    EXPECT_EQ(VT_Add_Text_yuv(&black, &smaller, overlayOf(text, 3, 0, 0)), 0);
}

}  // namespace
}  // namespace nuvorel::test
