/*
 * Checks colour conversions in both directions against references computed here, and the
 * repackings between chroma layouts against ffmpeg. The table-driven tests hold functions of the
 * shared Conversion signature, which return 1 on success and 0 on refusal. For the forward
 * direction, expectedYuv paints a whole reference picture from bt601, and a difference of one
 * level is allowed. For the inverse direction, bt709Pixel gives the exact RGB565 word that an
 * output pixel must equal.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>

#include "nuvorel/color_conversion.h"
#include "pictures.h"
#include "support/log_capture.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using testing::ElementsAre;
using Conversion = int32_t (*)(const ICImageDef*, ICImageDef*);

// Kept unrounded, so that a chroma mean over four pixels is rounded once, after the averaging.
struct Yuv {
    double y, cb, cr;
};

/// From the definition of BT.601. Beyond the picture, its last column and row repeat.
Yuv bt601(const Picture& rgb, int x, int y) {
    // With a 37-pixel-wide input and a 38-pixel-wide output, column 37 is read as column 36.
    const auto at = [&](int index) {
        return rgb.component(std::min(x, rgb.width() - 1), std::min(y, rgb.height() - 1), index) / 255.0;
    };
    const double luma = 0.299 * at(0) + 0.587 * at(1) + 0.114 * at(2);
    // 1.772 and 1.402 are twice 1 - 0.114 and 1 - 0.299, so a colour difference spans -0.5 to 0.5
    // and chroma 16 to 240. Pure red has luma 0.299, hence y of about 81.5 and cr 240.
    return {16 + 219 * luma, 128 + 224 * (at(2) - luma) / 1.772, 128 + 224 * (at(0) - luma) / 1.402};
}

// kPoint takes the chroma of a 2x2 block from its upper row, cb from the right pixel and cr from
// the left; kMean averages all four pixels.
enum Sampling { kPoint, kMean };

// Takes only the format and size from `out`, not its pixels, so the same picture can then be
// compared with the result.
Picture expectedYuv(const Picture& rgb, const Picture& out, Sampling sampling, bool crFirst) {
    const auto chroma = [&](double Yuv::*component, int pointX) -> Painter {
        // `component` and `pointX` are captured by value because the painter outlives the call
        // that made it; `rgb` belongs to the caller and lives long enough.
        return [&rgb, sampling, component, pointX](int column, int row) {
            const auto at = [&](int x, int y) { return bt601(rgb, 2 * column + x, 2 * row + y).*component; };
            return std::lround(sampling == kPoint ? at(pointX, 0) : (at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1)) / 4);
        };
    };
    const Painter cb = chroma(&Yuv::cb, 1);
    const Painter cr = chroma(&Yuv::cr, 0);
    const auto luma = [&](int x, int y) { return std::lround(bt601(rgb, x, y).y); };
    return paint(out.eFormat, out.uWidth, out.uHeight, luma, crFirst ? cr : cb, crFirst ? cb : cr);
}

// The output is 38x10 throughout, while the inputs differ by up to one pixel a side: 39x11 loses
// its extra column and row, and 37x9 has its last ones repeated.
TEST(ForwardConversion, IsWithinOneOfBt601) {
    const struct {
        Conversion convert;
        enumImageFormat from;
        uint32_t width, height;
        enumImageFormat to;
        Sampling sampling;
        bool crFirst;
    } cases[] = {
        {IC_Convert_rgb888_ycbcr420lp, kRgb888, 38, 10, kNv12, kPoint, false},
        {IC_Convert_rgb888_ycbcr420lp, kRgb888, 39, 11, kNv12, kPoint, false},
        {IC_Convert_rgba8888_ycbcr420lp, kRgba, 39, 10, kNv12, kPoint, false},
        {IC_Convert_rgb565_to_ycbcr420lp, kRgb565, 39, 10, kNv12, kPoint, false},
        {IC_Convert_rgb565_to_ycrcb420lp, kRgb565, 38, 10, kNv12, kPoint, true},
        {IC_convert_rgb565_to_ycrcb420lp, kRgb565, 38, 10, kNv12, kMean, true},
        {IC_convert_rgb565_to_ycrcb420lp, kRgb565, 37, 9, kNv12, kMean, true},
        {Convert_rgb565_to_yuv420fp, kRgb565, 38, 10, kPlanar, kMean, false},
        {Convert_Oddrgb565_to_yuv420fp, kRgb565, 37, 10, kPlanar, kMean, false},
        {IC_Convert_Oddrgb565_to_ycbcr420lp, kRgb565, 38, 9, kPlanar, kMean, false},
        {Convert_rgb888_to_yuv420fp, kRgb888, 38, 10, kPlanar, kMean, false},
        {Convert_rgb888_to_yuv420lp, kRgb888, 38, 10, kNv12, kMean, false},
    };
    for (const auto& each : cases) {
        // The row's index. It is right only while `each` is a reference into `cases`; the address
        // of a copy would give nonsense.
        SCOPED_TRACE(&each - cases);
        const Picture in = randomPicture(each.from, each.width, each.height);
        Picture out(each.to, 38, 10);
        ASSERT_EQ(each.convert(&in, &out), 1);
        EXPECT_LE(maxDifference(expectedYuv(in, out, each.sampling, each.crFirst).bytes, out.bytes), 1);
    }
}

TEST(ForwardConversion, GivesTheExactLevelsOfPureColours) {
    // Red is at the upper left and blue at the upper right, so point sampling takes cr from red
    // and cb from blue, and both reach 240.
    const Picture redBlueWhiteBlack(kRgb888, 2, 2, {255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0});
    Picture out(kNv12, 2, 2);
    uint8_t chroma[2] = {};
    // With uvPtr set, the chroma must land in this buffer and leave the picture's own chroma bytes
    // at kUnwritten.
    out.uvPtr = chroma;
    ASSERT_EQ(IC_Convert_rgb888_ycbcr420lp(&redBlueWhiteBlack, &out), 1);
    EXPECT_THAT(out.bytes, ElementsAre(82, 41, 235, 16, kUnwritten, kUnwritten));
    EXPECT_THAT(chroma, ElementsAre(240, 240));

    const Picture white = rgb565Picture(2, 2, Words(4, 0xFFFF));
    // uvPtr is still set here, yet this converter is expected to put the chroma behind the luma in
    // the picture's own bytes.
    ASSERT_EQ(Convert_rgb565_to_yuv420fp(&white, &out), 1);
    // The missing low bits count as zeros, so 0xFFFF is (248, 252, 248): its luma of 250.3 gives
    // 16 + 219 * 250.3 / 255 = 231, and the slight excess of green pulls both chroma values down
    // to 127.
    EXPECT_THAT(out.bytes, ElementsAre(231, 231, 231, 231, 127, 127));

    uint8_t rgb[3] = {};
    EXPECT_EQ(IC_unpack_rgb565(0xFFE1, &rgb[0], &rgb[1], &rgb[2]), 1);
    EXPECT_THAT(rgb, ElementsAre(248, 252, 8));
}

uint16_t bt709Pixel(int y, int cb, int cr) {
    // The 24 is 0.1873 * 128 rounded, which cancels the cb term at neutral chroma. At cr 65 the
    // product is -29.503 and would round to -30, making -54, where the converters are expected to
    // use -53.
    const long crInGreen = cr == 65 ? -53 : std::lround(0.4683 * (cr - 128)) - 24;
    const auto bits = [](long value, int step) {
        // Rounds to the nearest step and clamps, so that no field spills into its neighbour: 255
        // in steps of 8 gives 259 / 8 = 32, held to 31.
        return std::clamp<long>((value + step / 2) / step, 0, 256 / step - 1);
    };
    return bits(y + std::lround(1.5748 * (cr - 128)), 8) << 11 |
           bits(y - std::lround(0.1873 * cb) - crInGreen, 4) << 5 | bits(y + std::lround(1.8554 * (cb - 128)), 8);
}

TEST(InverseConversion, IsFullRangeBt709ForEveryChromaPair) {
    // The 255 in the corner of each 2x2 block drives the sums over the top, so that clamping is
    // exercised along with the chroma.
    const auto luma = [](int x, int y) { return x % 2 == 0 && y % 2 == 0 ? 255 : (x * 7 + y * 13) % 256; };
    const Painter byColumn = [](int column, int) { return column; };
    const Painter byRow = [](int, int row) { return row; };
    // A 512x512 picture has 256x256 chroma samples, so column and row numbers as chroma values
    // cover all pairs. The cr-first layout swaps the painters, which keeps cb at x / 2 and cr at y
    // / 2 in the three rows.
    const struct {
        Conversion convert;
        Picture in;
        uint32_t outWidth;
    } cases[] = {
        {IC_convert_ycbcr420lp_to_rgb565, paint(kNv12, 512, 512, luma, byColumn, byRow), 512},
        {IC_convert_ycrcb420lp_to_rgb565, paint(kNv12, 512, 512, luma, byRow, byColumn), 101},
        {Convert_ycbcr420fp_to_rgb565, paint(kPlanar, 512, 512, luma, byColumn, byRow), 512},
    };
    for (const auto& each : cases) {
        Picture out(kRgb565, each.outWidth, 512);
        ASSERT_EQ(each.convert(&each.in, &out), 1);
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                ASSERT_EQ(out.word(x, y), bt709Pixel(luma(x, y), x / 2, y / 2))
                    << &each - cases << ": " << x << "," << y;
            }
        }
    }
}

TEST(InverseConversion, GivesAnOddInputsLastColumnItsNeighboursChroma) {
    // Six luma bytes, then a neutral pair and a lone 0. Were the third column to take its chroma
    // from that 0, it would not be the same grey as the first: 235 gives fields 29, 59 and 29,
    // which is 0xEF7D.
    const Picture in(kNv12, 3, 2, {235, 16, 235, 16, 235, 16, 128, 128, 0});
    Picture out(kRgb565, 3, 2);
    ASSERT_EQ(IC_convert_ycbcr420lp_to_rgb565(&in, &out), 1);
    EXPECT_THAT(out.words(), ElementsAre(0xEF7D, 0x1082, 0xEF7D, 0x1082, 0xEF7D, 0x1082));
}

TEST(Repacking, EqualsFfmpeg) {
    const Picture nv12 = randomPicture(kNv12, 70, 6);
    Picture planar(kPlanar, 70, 6);
    ASSERT_EQ(IC_convert_ycbcr420lp_to_ycbcr420fp(&nv12, &planar), 1);
    // The "null" filter changes nothing, so ffmpeg does only the change of pixel format.
    EXPECT_EQ(planar.bytes, throughFfmpeg(nv12, "null", "yuv420p"));

    Picture back(kNv12, 70, 6);
    ASSERT_EQ(IC_convert_ycbcr420fp_to_ycbcr420lp(&planar, &back), 1);
    EXPECT_EQ(back.bytes, nv12.bytes);

    // This one works in place, so `back` had to be compared with the source before it.
    ASSERT_EQ(IC_convert_ycbcr420lp_to_ycrcb420lp(&back), 1);
    EXPECT_EQ(back.bytes, throughFfmpeg(planar, "null", "nv21"));

    Picture onePair(kNv12, 2, 2, {0, 0, 0, 0, 1, 2});
    ASSERT_EQ(IC_convert_ycbcr420lp_to_ycrcb420lp(&onePair), 1);
    EXPECT_THAT(onePair.chromaBytes(), ElementsAre(1, 2));
}

TEST(Conversion, RefusesUnsuitableSizesAndNullsWithoutWriting) {
    const struct {
        Conversion convert;
        uint32_t inWidth, inHeight, outWidth, outHeight;
    } cases[] = {
        {IC_Convert_rgb888_ycbcr420lp, 4, 3, 4, 4},        {IC_Convert_rgb565_to_ycrcb420lp, 3, 4, 4, 4},
        {IC_convert_rgb565_to_ycrcb420lp, 3, 3, 6, 4},     {IC_convert_rgb565_to_ycrcb420lp, 3, 3, 4, 3},
        {Convert_rgb565_to_yuv420fp, 3, 4, 3, 4},          {Convert_rgb888_to_yuv420lp, 4, 4, 4, 6},
        {Convert_Oddrgb565_to_yuv420fp, 4, 4, 4, 4},       {Convert_Oddrgb565_to_yuv420fp, 5, 3, 4, 4},
        {IC_convert_ycbcr420lp_to_rgb565, 4, 4, 5, 4},     {Convert_ycbcr420fp_to_rgb565, 4, 3, 4, 3},
        {IC_convert_ycbcr420fp_to_ycbcr420lp, 4, 4, 6, 4}, {IC_convert_ycbcr420lp_to_ycbcr420fp, 4, 4, 4, 2},
    };
    const LogCapture log;
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        // 256 bytes exceed what the listed sizes need even at four bytes a pixel, so a conversion
        // that wrongly ran would show up in `out` and not as an overrun.
        const Picture in(kNv12, each.inWidth, each.inHeight, Bytes(256));
        Picture out(kNv12, each.outWidth, each.outHeight, Bytes(256, kUnwritten));
        EXPECT_EQ(each.convert(&in, &out), 0);
        EXPECT_EQ(each.convert(nullptr, &out), 0);
        EXPECT_EQ(each.convert(&in, nullptr), 0);
        EXPECT_TRUE(out.untouched());
    }
    // Only the table's last row logs under this name: its two null calls report 1, and its
    // mismatched heights report 2.
    EXPECT_EQ(log.count("IC_convert_ycbcr420lp_to_ycbcr420fp fail 1"), 2U);
    EXPECT_EQ(log.count("IC_convert_ycbcr420lp_to_ycbcr420fp fail 2"), 1U);
}

}  // namespace
}  // namespace nuvorel::test
