// What works without any 2-D hardware.
#include <gmock/gmock.h>

#include <algorithm>

#include "nuvorel/KrPostProcessing.h"
#include "nuvorel/host/blit.h"
#include "nuvorel/wys_util.h"
#include "services/heap.h"
#include "support/allocation_watch.h"
#include "support/command.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

// Both sides are even, as 4:2:0 chroma needs: 768 pixels make 1152 bytes of NV12.
constexpr uint32_t kWidth = 32;
constexpr uint32_t kHeight = 24;
constexpr uint32_t kPixels = kWidth * kHeight;

// With an empty vendor set createPP must leave the three entry points null, and the wrappers that
// depend on them must return 0 instead of calling through them.
TEST(WithoutBackEnd, NothingIsSetAndNothingIsConverted) {
    const LogCapture log;
    host::chooseVendorSets({});
    EXPECT_EQ(createPP(), HWPP_NONE);
    EXPECT_TRUE(log.contains("fall back to software resizer"));
    EXPECT_EQ(log.lines().front().tag, "WY_ENGINE_HWPP");
    EXPECT_EQ(wyHWCreateSurface, nullptr);
    EXPECT_EQ(wyHWDestorySurface, nullptr);
    EXPECT_EQ(WyHwPostProcess, nullptr);

    char in[kPixels * 3 / 2] = {};
    char out[sizeof in];
    HwPPHandle surface = in;
    HwPPRectDef geometry{kWidth, kHeight, 16, 12, kWidth, kHeight};
    EXPECT_EQ(KrPpResizeAndColorConversion(&surface, in, out, kWidth, kHeight, 16, 12, 0, HWPP_FOURCC_NV12, 0, kWidth,
                                           kHeight),
              0);
    EXPECT_EQ(WyHwPreEncodeCConvertCrop(&surface, in, out, 0, HWPP_FOURCC_NV12, HWPP_FOURCC_NV12, 0, &geometry), 0);

    // Starting from 1 shows that the call clears the buffer even though it returns 1.
    uintptr_t buffer = 1;
    EXPECT_EQ(KrPPgetMediaBuffer(&buffer, 1, 2, 3, 4), 1U);
    EXPECT_EQ(buffer, 0U);
    // Destroying succeeds for these numbers although createPP found no back end.
    for (const uint32_t number : {0, 1, 2, 3, 4, 7}) EXPECT_EQ(destroyPP(number), 1U);
}

TEST(ColorConversion, WritesPlanarAndRgb565) {
    Bytes in = randomBytes(kPixels * 3 / 2);
    // RGB565 needs two bytes a pixel, 1536 in all; the planar picture fills just the first 1152,
    // which is why the comparison stops at in.size().
    auto out = HeapArray<char>::zeroed(kPixels * 2);
    const auto convert = [&](enumImageFormat to) {
        return KrPPcolorConversion(reinterpret_cast<char*>(in.data()), out.data(), to, kWidth, kHeight);
    };

    ASSERT_EQ(convert(IC_FORMAT_YCbCr420_FRAME_PK), 1U);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + in.size()),
              filterPicture(in, "nv12", kWidth, kHeight, "null", "yuv420p"));

    // Luma 128 with Cb 128 and Cr 255: red saturates, green is 128 - 0.4683 * 127 and blue stays.
    std::fill(in.begin(), in.end(), 128);
    // NV12 stores Cb and Cr in turn after the luma, so Cr sits at the odd offsets of the chroma
    // plane.
    for (size_t cr = kPixels + 1; cr < in.size(); cr += 2) in[cr] = 255;
    ASSERT_EQ(convert(IC_FORMAT_RGB565), 1U);
    // Packing drops the low bits: green 68 / 4 gives 17 and blue 128 / 8 gives 16.
    EXPECT_THAT(reinterpret<uint16_t>(out), ::testing::Each(31 << 11 | 17 << 5 | 16));
}

// The converter owns the output once it is called and fails, so a caller must not free the buffer
// after a result of 0.
TEST(ColorConversion, FreesTheOutputWheneverItFails) {
    char picture[kPixels * 3 / 2] = {};
    // One row has a good picture and a refused format; the others have no picture but formats that
    // work above.
    const std::pair<char*, enumImageFormat> rows[] = {
        {picture, IC_FORMAT_RGB888}, {nullptr, IC_FORMAT_RGB565}, {nullptr, IC_FORMAT_YCbCr420_FRAME_PK}};
    for (const auto& [in, to] : rows) {
        // The watch has to exist before the buffer is allocated, or the buffer would not count as
        // a live block.
        const AllocationWatch watch;
        EXPECT_EQ(KrPPcolorConversion(in, static_cast<char*>(wy_malloc(kPixels * 3)), to, kWidth, kHeight), 0U);
        EXPECT_EQ(watch.liveBlocks(), 0U);
        EXPECT_EQ(KrPPcolorConversion(picture, nullptr, to, kWidth, kHeight), 0U);
    }
}

}  // namespace
}  // namespace nuvorel::test
