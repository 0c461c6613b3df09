/*
 * Pins down the blur and luminance scores on pictures small enough to work out by hand, along with
 * argument checks and behaviour when memory runs out. Both measures are used alike: InitProc
 * checks and takes a picture, returning 1 or an error code, and Process then computes the score.
 * Process returns -1 if no picture was taken before or an allocation fails.
 */
#include <gmock/gmock.h>

#include <numeric>

#include "nuvorel/image_measures.h"
#include "support/allocation_watch.h"
#include "support/command.h"

namespace nuvorel::test {
namespace {

// The height follows from the number of bytes, one for each pixel. The pixels are held by value
// and so stay alive until Process has run.
template <class Measure>
int32_t score(int width, Bytes pixels) {
    Measure measure;
    EXPECT_EQ(measure.InitProc(width, pixels.size() / width, pixels.data(), IC_FORMAT_RGB565), 1);
    return measure.Process();
}

constexpr auto blur = score<BlurAnalysisClass>;
constexpr auto luminance = score<PerceptualLumAnalysisClass>;

TEST(Measures, CheckTheirArguments) {
    // The blur measure limits each side to 5000. The luminance measure accepts 100 x 6000 but not
    // 6000 x 6000, so there the area counts. The last row has an area of 2^32, which wraps to 0 in
    // 32 bits and must still be refused.
    const struct {
        int32_t width;
        int32_t height;
        int32_t blur;
        int32_t luminance;
    } cases[] = {
        {5000, 5000, 1, 1}, {5001, 10, 52, 1}, {100, 6000, 52, 1}, {6000, 6000, 52, 52},
        {0, 10, 52, 52},    {10, 0, 52, 52},   {-4, 4, 52, 52},    {1 << 20, 4096, 52, 52},
    };
    // One byte stands behind all the sizes, so InitProc must not read the pixels.
    uint8_t pixel = 0;
    BlurAnalysisClass edges;
    PerceptualLumAnalysisClass levels;
    EXPECT_EQ(edges.Process(), -1);
    EXPECT_EQ(levels.Process(), -1);
    for (const auto& each : cases) {
        EXPECT_EQ(edges.InitProc(each.width, each.height, &pixel, IC_FORMAT_RGB565), each.blur) << each.width;
        EXPECT_EQ(levels.InitProc(each.width, each.height, &pixel, IC_FORMAT_RGB565), each.luminance) << each.width;
    }
    EXPECT_EQ(edges.InitProc(1, 1, nullptr, IC_FORMAT_RGB565), 53);
    EXPECT_EQ(levels.InitProc(1, 1, nullptr, IC_FORMAT_RGB565), 53);
    EXPECT_EQ(edges.InitProc(1, 1, &pixel, IC_FORMAT_YCbCr420_LP), 55);
    EXPECT_EQ(levels.InitProc(1, 1, &pixel, IC_FORMAT_YCbCr420_LP), 55);
}

TEST(Blur, ScoresSmallPicturesAsWorkedOutByHand) {
    EXPECT_EQ(blur(6, Bytes(12, 128)), 0);
    EXPECT_EQ(blur(1, {10, 200, 30}), 0);
    EXPECT_EQ(blur(6, {200, 200, 200, 50, 50, 50, 200, 200, 200, 50, 50, 50}), 100);
    EXPECT_EQ(blur(6, {50, 50, 50, 200, 200, 200, 50, 50, 50, 200, 200, 200}), 150);
    // Marks at columns 1 and 5, edges at 2, 3 and 4.
    EXPECT_EQ(blur(7, {200, 200, 160, 120, 80, 40, 40}), 400);
}

TEST(Blur, MeasuresFromTheNearestMarkOnEachSide) {
    uint8_t marks[] = {0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    // The mark at the position itself is passed over, and where a side has no mark the position
    // takes its place. At 4 the marks are 1 and 5, which gives 4; at 1 there is none to the left,
    // so 4 - 1 gives 3.
    const int32_t expected[] = {1, 3, 3, 3, 4, 4, 3, 3, 3, 1};
    for (int32_t x = 0; x < 10; ++x) EXPECT_EQ(BlurAnalysisClass().CalculateLocalBlur(marks, x, 10), expected[x]) << x;
}

TEST(Blur, RisesAsFfmpegBlursAPicture) {
    // Starting from 0 also demands that the slightest blur scores above zero.
    int32_t before = 0;
    for (const double sigma : {1.0, 2.0, 4.0}) {
        const std::string grey = ffmpeg(
            format("-f lavfi -i 'nullsrc=s=160x16,format=gray,geq=50+150*lt(mod(X\\,64)\\,32),gblur=sigma=%f:steps=3' "
                   "-frames:v 1 "
                   "-pix_fmt gray -f rawvideo -",
                   sigma));
        const int32_t now = blur(160, Bytes(grey.begin(), grey.end()));
        EXPECT_GT(now, before) << sigma;
        before = now;
    }
}

TEST(Luminance, ScoresHistogramsAsWorkedOutByHand) {
    Bytes levels(256);
    std::iota(levels.begin(), levels.end(), 0);
    EXPECT_EQ(luminance(8, Bytes(64, 0)), 78);
    EXPECT_EQ(luminance(8, Bytes(64, 128)), 156);
    EXPECT_NEAR(luminance(16, levels), 20000, 1);
    // Without level 0, each level from 1 to 255 occurs once in 15 x 17 pixels.
    levels.erase(levels.begin());
    EXPECT_EQ(luminance(15, levels), 10000) << "the ideal ramp";

    // One pixel off the ramp in a quarter of a million.
    Bytes nearly;
    for (int copy = 0; copy < 1024; ++copy) nearly.insert(nearly.end(), levels.begin(), levels.end());
    // Moves one pixel from level 1 to level 2 among 261,120. The score must stop at INT32_MAX
    // rather than overflow, although the exact ramp scores just 10000.
    nearly[0] = 2;
    EXPECT_EQ(luminance(255, nearly), INT32_MAX);
}

TEST(Measures, KeepNoTablesAndReportExhaustedMemory) {
    const auto check = [](auto measure) {
        Bytes pixels = randomBytes(64);
        ASSERT_EQ(measure.InitProc(8, 8, pixels.data(), IC_FORMAT_RGB565), 1);
        failEachAllocation([&](const AllocationWatch& watch) {
            const int32_t result = measure.Process();
            // Ties -1 to a failed allocation in both directions: a failure may not pass as a
            // score, nor may a run without one report -1.
            EXPECT_EQ(result == -1, watch.failed());
        });
    };
    check(BlurAnalysisClass());
    check(PerceptualLumAnalysisClass());
}

}  // namespace
}  // namespace nuvorel::test
