/*
 * Checks scaling, rotation and aspect-ratio fitting against a floating-point model, ffmpeg and
 * hand-worked bytes. One helper sends a picture to the scaler for its format, so the YUV layouts
 * and RGB565 can share tests. Outputs start out filled with a marker byte, which is how the tests
 * see that nothing outside a window, or after a refusal, was written. Fitting is checked in two
 * steps: upright against drawn boxes, then turned against the upright result rotated by ffmpeg.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "nuvorel/vt_transform.h"
#include "nuvorel/yuv_transform.h"
#include "pictures.h"
#include "support/allocation_watch.h"
#include "support/command.h"
#include "support/log_capture.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using Window = std::array<uint32_t, 4>;

// A window is left, top, width and height in output pixels; null stands for the whole output.
int32_t scale(const Picture& in, Picture& out, const uint32_t* window = nullptr) {
    if (in.eFormat == kRgb565) return VT_resizeFrame(&in, &out, window, 0);
    if (in.eFormat == kNv12) return VT_resizeFrame_Video_opt2_lp(&in, &out, window);
    return VT_resizeFrame_Video_opt2(&in, &out, window, 0);
}

/// Linear interpolation at positions cut to eighths, in floating point, where it is exact.
Picture expectedScaling(const Picture& in, const Picture& out, const Window& window) {
    const auto resample = [&](const Painter& source, int subsampling) -> Painter {
        // Copies `source` and `subsampling`, which end with the call to `resample`; the pictures
        // and the window are held by reference and outlive the painting.
        return [&, source, subsampling](int x, int y) -> int {
            x -= static_cast<int>(window[0]) / subsampling;
            y -= static_cast<int>(window[1]) / subsampling;
            // Expecting the marker outside the window makes a stray write fail the comparison.
            // These checks also come before the divisions, so a window of width 0 never divides by
            // zero.
            if (x < 0 || y < 0) return kUnwritten;
            if (x >= static_cast<int>(window[2]) / subsampling) return kUnwritten;
            if (y >= static_cast<int>(window[3]) / subsampling) return kUnwritten;
            // The step is cut to 1/512 and the position to 1/8. From 4 to 2 pixels the step is 3 *
            // 512 / 2 = 768, so pixel 1 reads at 768 / 64 / 8 = 1.5. Chroma uses the same
            // luma-based step.
            const double atX = std::floor(std::floor((in.width() - 1) * 512.0 / window[2]) * x / 64) / 8;
            const double atY = std::floor(std::floor((in.height() - 1) * 512.0 / window[3]) * y / 64) / 8;
            const auto along = [&](int row) {
                const auto sample = [&](int column) {
                    // The right and lower neighbours of the last sample are that sample itself.
                    return source(std::min(column, in.width() / subsampling - 1),
                                  std::min(row, in.height() / subsampling - 1));
                };
                return sample(atX) + (sample(atX + 1) - sample(atX)) * (atX - std::floor(atX));
            };
            return along(atY) + (along(atY + 1) - along(atY)) * (atY - std::floor(atY));
        };
    };
    return paint(out.eFormat, out.uWidth, out.uHeight, resample(std::bind_front(&Picture::luma, &in), 1),
                 resample(std::bind_front(&Picture::cb, &in), 2), resample(std::bind_front(&Picture::cr, &in), 2));
}

TEST(YuvScaler, InterpolatesExactlyAndOnlyInsideItsWindow) {
    // Equal sizes are no plain copy: from 64 to 64 the step is 63 * 512 / 64 = 504, so pixel 8
    // reads at 7.875. The last case has an empty window, which must succeed and write nothing.
    const struct {
        uint32_t inWidth, inHeight, outWidth, outHeight;
        Window window;
    } cases[] = {
        {4, 4, 2, 2, {0, 0, 2, 2}},       {64, 48, 64, 48, {0, 0, 64, 48}},  {6, 4, 50, 34, {0, 0, 50, 34}},
        {90, 61, 48, 32, {8, 4, 32, 20}}, {31, 20, 48, 32, {2, 10, 20, 22}}, {5000, 4, 3400, 6, {0, 0, 3400, 6}},
        {9000, 4, 6, 2, {0, 0, 6, 2}},    {2, 2, 2600, 4, {0, 0, 2600, 4}},  {8, 8, 8, 8, {2, 2, 0, 4}},
    };
    for (const auto& each : cases) {
        for (const auto format : {kNv12, kPlanar}) {
            SCOPED_TRACE(testing::Message() << &each - cases << ", format " << format);
            const Picture in = randomPicture(format, each.inWidth, each.inHeight);
            Picture out(format, each.outWidth, each.outHeight);
            ASSERT_EQ(scale(in, out, each.window.data()), 1);
            EXPECT_EQ(out.bytes, expectedScaling(in, out, each.window).bytes);
        }
    }
}

TEST(YuvScaler, IsCloseToFfmpegOnASmoothPicture) {
    const auto waves = [](int x, int y) { return 128 + 50 * std::sin(x / 40.0) + 40 * std::cos(y / 30.0); };
    // The waves stay between 38 and 218, so nothing wraps in a byte. Flat chroma comes out alike
    // under any interpolation and can be compared exactly, while luma only has to be close.
    const Picture in = paint(kNv12, 640, 360, waves, flat(90), flat(170));
    for (const auto& [width, height] : {std::pair(426, 240), std::pair(960, 540)}) {
        Picture out(kNv12, width, height);
        ASSERT_EQ(scale(in, out), 1);
        const Picture reference(kNv12, width, height,
                                throughFfmpeg(in, format("scale=%d:%d:flags=bilinear", width, height), "nv12"));
        const double psnr = psnrDb(reference.lumaBytes(), out.lumaBytes());
        RecordProperty(format("luma_db_at_%d", height), format("%.1f", psnr));
        EXPECT_GE(psnr, 38);
        EXPECT_EQ(out.chromaBytes(), reference.chromaBytes());
    }
}

TEST(YuvScaler, StretchesASingleRowInGrey) {
    // Three bytes hold two pixels and no full chroma pair; with no chroma row to read, the output
    // gets neutral 128.
    const Picture in(kNv12, 2, 1, {0, 80, 7});
    Picture out(kNv12, 4, 2);
    ASSERT_EQ(scale(in, out), 1);
    EXPECT_THAT(out.bytes, ElementsAre(0, 20, 40, 60, 0, 20, 40, 60, 128, 128, 128, 128));
}

TEST(Scalers, RefuseBadPicturesAndWindowsWithoutWriting) {
    const LogCapture log;
    for (const auto format : {kNv12, kPlanar, kRgb565}) {
        // 128 bytes suffice for 8x8 in all three formats. Each field is put back after its check,
        // so every refusal has a single cause.
        Picture in(format, 8, 8, Bytes(128));
        Picture out(format, 8, 8);
        // Too wide, too low, and a left edge that wraps round: 0xFFFFFFFE + 4 is 2 in 32 bits and
        // would seem to fit.
        for (const Window& window : {Window{2, 0, 8, 8}, Window{0, 8, 8, 2}, Window{0xFFFFFFFE, 0, 4, 4}}) {
            EXPECT_EQ(scale(in, out, window.data()), 0);
        }
        out.eFormat = kRgb888;
        EXPECT_EQ(scale(in, out), 0);
        out.eFormat = format;
        in.uWidth = 0x10000;
        EXPECT_EQ(scale(in, out), 0);
        in.uWidth = 8;
        in.imgPtr = nullptr;
        EXPECT_EQ(scale(in, out), 0);
        EXPECT_TRUE(out.untouched());
    }
    for (const char* line : {"eFormat not supported", "idx or idy less then 1", "Image Point NULL"}) {
        // The capture spans all three formats, so each line may appear once in the whole test, not
        // once per format.
        EXPECT_EQ(log.count(line), 1U) << line;
    }
    EXPECT_TRUE(log.contains("are same"));
}

TEST(Rgb565Scaler, BlendsAllButTheTransparentColour) {
    // Red 0 and 128 above, green 64 and black below.
    const Picture in = rgb565Picture(2, 2, {0x0001, 0x8001, 0x0200, 0x0000});
    Picture out(kRgb565, 6, 5);
    // Only the low 16 bits of the left edge count, so 0x10001 means column 1.
    const Window window{0x10001, 1, 4, 4};
    ASSERT_EQ(VT_resizeFrame(&in, &out, window.data(), 0x0000), 1);
    const Words words = out.words();
    EXPECT_THAT(std::span(words).first(7), Each(0xABAB));
    // The second and third pixels lie a quarter and a half of the way from red 0 to 128, giving 32
    // and 64. The last word is already outside the window.
    EXPECT_THAT(std::span(words).subspan(7, 5), ElementsAre(0x0001, 0x2001, 0x4001, 0x0001, 0xABAB));
    // Halfway both ways three pixels share the weight: (42, 21, 5), rounded to (40, 20, 8).
    EXPECT_EQ(out.word(3, 3), 0x28A1);

    // With another key black counts: (32, 16, 4), rounded to (32, 16, 8).
    ASSERT_EQ(VT_resizeFrame(&in, &out, window.data(), 0xFFFF), 1);
    EXPECT_EQ(out.word(3, 3), 0x2081);

    const Picture key = rgb565Picture(1, 1, {0x07E0});
    ASSERT_EQ(VT_resizeFrame(&key, &out, nullptr, 0x07E0), 1);
    // Where every neighbour is transparent the key colour itself is written, so such areas stay
    // transparent.
    EXPECT_THAT(out.words(), Each(0x07E0));
}

// Describes a picture's luma and chroma without owning them; the picture must outlive it. As a
// temporary it lasts until the call it is passed to has returned.
struct Planes {
    NV12PlaneDef planes[2];

    explicit Planes(const Picture& picture) {
        prepareYUVNV12ImagePlane(planes, picture.uWidth, picture.uHeight, picture.imgPtr, picture.uWidth,
                                 picture.uHeight);
    }
};

TEST(Rotation, EqualsFfmpeg) {
    const struct {
        decltype(&WY_Rotate180NV12) rotate;
        const char* filter;
        uint32_t degrees, width, height;
    } cases[] = {
        {WY_Rotate90RightNV12, "transpose=clock", 90, 70, 134},
        {WY_Rotate90LeftNV12, "transpose=cclock", 270, 70, 134},
        {WY_Rotate180NV12, "hflip,vflip", 180, 134, 70},
    };
    const Picture in = randomPicture(kNv12, 134, 70);
    const Picture photo = randomPicture(kNv12, 40, 30);
    Picture fitted(kNv12, 134, 70);
    // The upright fit has the size the frame has before turning. Fitting with a rotation must
    // equal this picture turned afterwards, so the quarter turns go into a 70x134 output.
    ASSERT_EQ(WY_resize_AspectRatio_Roate(&photo, &fitted, 0), 1);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.filter);
        Picture out(kNv12, each.width, each.height);
        ASSERT_EQ(each.rotate(0, Planes(in).planes, Planes(out).planes), 1);
        EXPECT_EQ(out.bytes, throughFfmpeg(in, each.filter, "nv12"));

        ASSERT_EQ(WY_resize_AspectRatio_Roate(&photo, &out, each.degrees), 1);
        EXPECT_EQ(out.bytes, throughFfmpeg(fitted, each.filter, "nv12"));
    }
}

TEST(Rotation, TurnsHalfInPlaceWithinOffsetAndStride) {
    // Three luma rows and one chroma row, 5 bytes apart; the zeros are the bytes that offset 1
    // skips, and they must survive.
    Bytes buffer = {0, 1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12, 0, 21, 22, 23, 24};
    NV12PlaneDef planes[2];
    prepareYUVNV12ImagePlane(planes, 4, 3, buffer.data(), 5, 3);
    planes[0].offset = planes[1].offset = 1;
    ASSERT_EQ(WY_Rotate180NV12(0, planes, planes), 1);
    // Luma is fully reversed, the odd middle row within itself, while a chroma pair moves as a
    // unit: 21, 22, 23, 24 becomes 23, 24, 21, 22.
    EXPECT_THAT(buffer, ElementsAre(0, 12, 11, 10, 9, 0, 8, 7, 6, 5, 0, 4, 3, 2, 1, 0, 23, 24, 21, 22));
}

TEST(Fitting, CentresThePictureBetweenBlackBars) {
    const struct {
        uint32_t inWidth, inHeight, outWidth, outHeight;
        Window window;
    } cases[] = {
        {32, 18, 640, 360, {0, 0, 640, 360}},
        {32, 18, 720, 1280, {0, 432, 720, 416}},  // 405 rows become 406, then 416.
        {40, 30, 640, 360, {80, 0, 480, 360}},    // 368 rows would pass the frame.
        {10, 40, 70, 64, {26, 0, 18, 64}},        // An odd offset gives a pixel to either side.
        {100, 57, 100, 58, {0, 0, 100, 58}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const Picture in = paint(kNv12, each.inWidth, each.inHeight, flat(200), flat(60), flat(180));
        Picture out(kNv12, each.outWidth, each.outHeight);
        ASSERT_EQ(WY_resize_AspectRatio_Roate(&in, &out, 0), 1);
        const auto boxed = [&](int inside, int bar, uint32_t step) -> Painter {
            return [=, box = each.window](uint32_t x, uint32_t y) {
                // Unsigned subtraction tests both sides at once: column 79 with a box starting at
                // 80 wraps to a huge number and fails the comparison. `step` turns a chroma block
                // into its luma position.
                return x * step - box[0] < box[2] && y * step - box[1] < box[3] ? inside : bar;
            };
        };
        EXPECT_TRUE(
            out.bytes ==
            paint(kNv12, out.uWidth, out.uHeight, boxed(200, 0, 1), boxed(60, 128, 2), boxed(180, 128, 2)).bytes);
    }
}

TEST(Fitting, WritesNothingWhenItFails) {
    const Picture in = randomPicture(kNv12, 8, 6);
    failEachAllocation([&](const AllocationWatch& watch) {
        Picture out(kNv12, 16, 16);
        const int32_t result = WY_resize_AspectRatio_Roate(&in, &out, 90);
        EXPECT_EQ(result, watch.failed() ? 0 : 1);
        // Every allocation has to come before the first write, as a failure must leave the output
        // as it was.
        EXPECT_EQ(out.untouched(), watch.failed());
    });
    Picture out(kNv12, 16, 16);
    const Picture planar = repacked(in);
    EXPECT_EQ(WY_resize_AspectRatio_Roate(&planar, &out, 0), 0);
    EXPECT_EQ(WY_resize_AspectRatio_Roate(&in, &out, 45), 0);
    EXPECT_EQ(WY_resize_AspectRatio_Roate(nullptr, &out, 0), 0);
    EXPECT_TRUE(out.untouched());
}

}  // namespace
}  // namespace nuvorel::test
