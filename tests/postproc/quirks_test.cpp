// What only some of the back ends do.
#include <gmock/gmock.h>

#include "fixture.h"
#include "nuvorel/globals.h"
#include "postproc/wy_mblit/hal_format.h"
#include "services/text.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(PassThrough, CopiesWithoutTheHardwareOrTheCrop) {
    const struct {
        BackEnd backEnd;
        const char* call;
        Request request;
    } rows[] = {
        {kKelm, "zelmar_mbt_config_exclusive", {{320, 240}, {320, 240}, 0, kNv12, kNv12, false, {16, 16}}},
        {kZelmar3, "zelmar_qmix_config_exclusive", {{854, 480}, {854, 480}}},
        {kZelmar4, "VIDIOC_S_FMT", {{320, 240}, {320, 240}, 0, kRgb565, kRgb565}},
        {kZelmar4, "VIDIOC_S_FMT", {{1920, 1088}, {1920, 1080}}},
    };
    for (const auto& [backEnd, call, request] : rows) {
        const Bytes input = randomBytes(pictureBytes(request.outputFourcc, request.output));
        const size_t calls = host::vendorCallCount(call);
        EXPECT_TRUE(Hardware(backEnd).convert(request, input) == input) << backEnd;
        EXPECT_EQ(host::vendorCallCount(call), calls);
    }
}

TEST(ExclusiveScalers, RunAsManyPassesAsTheirRangeDemands) {
    const struct {
        Request request;
        size_t passes;
    } rows[] = {
        {{{1024, 32}, {64, 256}, 0, kNv12, kNv12, true}, 1},  // at both limits
        {{{1026, 32}, {64, 256}, 0, kNv12, kNv12, true}, 2},
        {{{1024, 32}, {64, 258}, 0, kNv12, kNv12, true}, 2},
        {{{1920, 1080}, {1000, 16}, 90}, 2},
        {{{640, 480}, {320, 240}, 0, kYu12, kNv12, false, {16, 12}}, 2},
        {{{16, 16}, {720, 720}}, 3},
    };
    for (const auto& [backEnd, call] :
         {std::pair(kKelm, "zelmar_mbt_run_exclusive"), std::pair(kZelmar3, "zelmar_qmix_run_exclusive")}) {
        Hardware hardware(backEnd);
        for (const auto& [request, passes] : rows) {
            SCOPED_TRACE(::testing::Message() << backEnd << " to width " << request.output.width);
            const Bytes input = randomBytes(pictureBytes(kNv12, request.input));
            const size_t before = host::vendorCallCount(call);
            const Bytes output = hardware.convert(request, input);
            EXPECT_FALSE(output.empty());
            EXPECT_EQ(host::vendorCallCount(call) - before, passes);

            const bool isSinglePass = passes == 1 && backEnd.number == HWPP_KELM;
            EXPECT_EQ(hardware.convert(request, input, WyHwPreEncodeCConvertCrop), isSinglePass ? output : Bytes());
        }
    }
}

TEST(ExclusiveScalers, WriteNv12WhateverIsAskedAlsoInTwoPasses) {
    Hardware hardware(kKelm);
    Request request{{640, 480}, {32, 24}};
    const Bytes nv12 = hardware.convert(request);
    request.outputFourcc = kRgb565;
    Bytes other = hardware.convert(request);
    other.resize(pictureBytes(kNv12, request.output));
    EXPECT_EQ(other, nv12);
}

TEST(ExclusiveScalers, HaveNoNumberForAnUnknownFourcc) {
    const LogCapture log;
    EXPECT_EQ(postproc::V4L2_PIX_2_HAL_PIXEL_FORMAT(0x32315659), 0x32315659);  // YV12
    EXPECT_EQ(postproc::V4L2_PIX_2_HAL_PIXEL_FORMAT(0x34524742), 5);           // BGR4
    EXPECT_EQ(postproc::V4L2_PIX_2_HAL_PIXEL_FORMAT(0), -1);
    EXPECT_EQ(log.count("unmatched V4L2_PIX color_space(0)"), 1U);
}

TEST(Zelmar4, ReadsAFrameOf1088RowsAsOneOf1080) {
    Hardware hardware(kZelmar4);
    const Bytes input = randomBytes(pictureBytes(kNv12, {64, 1080}));
    const Bytes expected = hardware.convert({{64, 1080}, {32, 360}}, input);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(hardware.convert({{64, 1088}, {32, 360}}, input), expected);
}

TEST(Qcom, PreparesASurfaceAgainForOtherSizesOrFormats) {
    const Request requests[] = {
        {{64, 48}, {32, 24}},
        {{96, 48}, {32, 24}},
        {{96, 48}, {176, 144}},
        {{96, 48}, {176, 144}, 0, kYu12},
        {{96, 48}, {176, 144}, 0, kYu12, kRgb565},
        {{1280, 720}, {640, 360}},
    };
    const auto liveSurfaces = [] {
        return host::vendorCallCount("c2dCreateSurface") - host::vendorCallCount("c2dDestroySurface");
    };
    const size_t surfacesBefore = liveSurfaces();
    std::vector<Bytes> expected;
    for (const Request& request : requests) expected.push_back(Hardware(kQcom).convert(request));

    Hardware hardware(kQcom);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(hardware.convert(requests[i]) == expected[i]) << i;
    EXPECT_THAT(host::hardwareBlockSizes(), ElementsAre(921'600, 460'800, 230'400, 115'200));

    host::failVendorCall("gsl_memory_alloc_pure", 3);
    EXPECT_TRUE(hardware.convert(requests[0]).empty());
    EXPECT_THAT(host::hardwareBlockSizes(), IsEmpty());
    EXPECT_EQ(liveSurfaces(), surfacesBefore);
}

TEST(Qcom, ReadsTheDecodersPlanesByTheChipsLayout) {
    const struct {
        const char* chip;
        Size size;
        size_t stride;
        size_t lumaBytes;
        size_t chromaBytes;
        bool isTiled;
    } rows[] = {
        {"msm8974pro", {1920, 1080}, 1920, 2'088'960, 1'044'480, false},
        {"msm8960", {1920, 1080}, 1920, 2'088'960, 1'048'576, true},
        {"apq8084", {854, 480}, 896, 430'080, 217'088, false},
        {"", {854, 480}, 896, 434'176, 229'376, true},
    };
    Hardware hardware(kQcom);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.chip);
        const auto [width, height] = row.size;
        const Bytes packed = randomBytes(pictureBytes(kNv12, row.size));
        Bytes decoded(row.lumaBytes + row.chromaBytes);
        for (int line = 0; line < height * 3 / 2; ++line) {
            const size_t y = line % height;
            uint8_t* plane = &decoded[line < height ? 0 : row.lumaBytes];
            for (int x = 0; x < width; ++x) {
                const size_t tile = y / 32 * (row.stride / 64) + x / 64;
                plane[row.isTiled ? tile * 2048 + y % 32 * 64 + x % 64 : y * row.stride + x] = packed[line * width + x];
            }
        }
        copyText(curr_target, row.chip);
        EXPECT_TRUE(hardware.convert({row.size, row.size, 0, HWPP_FOURCC_TV12}, decoded) == packed);
        EXPECT_THAT(host::hardwareBlockSizes(),
                    ElementsAre(row.lumaBytes, row.chromaBytes, ::testing::_, ::testing::_));
    }
}

}  // namespace
}  // namespace nuvorel::test
