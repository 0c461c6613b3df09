// What every back end owes its callers, whatever the geometry.
#include <gmock/gmock.h>

#include <algorithm>
#include <random>

#include "fixture.h"
#include "nuvorel/KrPostProcessing.h"
#include "postproc/aspect_fit.h"
#include "support/allocation_watch.h"
#include "support/command.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

/// Rows that need padding on the way in and out, and two passes on the exclusive scalers.
constexpr Request kAwkward{{648, 360}, {36, 36}, 90};

class EveryBackEnd : public ::testing::TestWithParam<BackEnd> {
protected:
    Hardware hardware{GetParam()};
};

TEST_P(EveryBackEnd, RefusesNullPointersAndImpossibleSizes) {
    // The buffers are too small for any of the sizes, so the sanitizer sees an attempt to use them.
    const Bytes in(16);
    const Bytes out(16);
    const auto convert = [](HwPPHandle* surface, char* from, char* to, HwPPRectDef geometry) {
        return WyHwPostProcess(surface, from, to, 0, kNv12, kNv12, 0, &geometry);
    };
    const HwPPRectDef impossible[] = {
        {0, 48, 32, 24, 0, 48},          {64, -48, 32, 24, 64, -48},
        {64, 48, 0, 24, 64, 48},         {64, 48, 32, -24, 64, 48},
        {64, 48, 32, 24, 66, 48},        {64, 48, 32, 24, 64, 50},
        {64, 48, 32, 24, 0, 48},         {-64, -48, -64, -48, -64, -48},
        {65536, 65536, 32, 24, 64, 48},  {64, 48, INT32_MAX, INT32_MAX, 64, 48},
        {8192, 4320, 1280, 720, 64, 48}, {1280, 720, 8192, 4320, 1280, 720},
    };
    for (const HwPPRectDef& geometry : impossible) {
        EXPECT_EQ(convert(&hardware.surface, chars(in), chars(out), geometry), 0) << &geometry - impossible;
    }

    const HwPPRectDef sound{64, 48, 64, 48, 64, 48};
    HwPPHandle none = nullptr;
    EXPECT_EQ(convert(nullptr, chars(in), chars(out), sound), 0);
    EXPECT_EQ(convert(&none, chars(in), chars(out), sound), 0);
    EXPECT_EQ(convert(&hardware.surface, nullptr, chars(out), sound), 0);
    EXPECT_EQ(convert(&hardware.surface, chars(in), nullptr, sound), 0);
    EXPECT_EQ(WyHwPostProcess(&hardware.surface, chars(in), chars(out), 0, kNv12, kNv12, 0, nullptr), 0);
}

TEST_P(EveryBackEnd, TakesWhatItsMemoryHoldsAndNoMore) {
    const auto converts = [&](const Request& request) {
        return !hardware.convert(request, Bytes(pictureBytes(kNv12, request.input))).empty();
    };
    const bool isQcom = GetParam().number == HWPP_QCOM;
    EXPECT_TRUE(converts({{2560, 1440}, {1088, 1920}, 90}));
    EXPECT_EQ(converts({{3840, 2160}, {1280, 720}}), isQcom);
    EXPECT_EQ(converts({{1280, 720}, {2560, 1440}}), isQcom);
    EXPECT_EQ(converts({{3072, 2048}, {1280, 720}}), GetParam().number != HWPP_ZELMAR4);
}

TEST_P(EveryBackEnd, RefusesFormatsThatItLacks) {
    const HwPPBackEnd number = GetParam().number;
    const LogCapture log;
    EXPECT_THAT(hardware.convert({{64, 48}, {32, 24}, 0, kRgb24}), ::testing::IsEmpty());
    EXPECT_TRUE(log.contains(number == HWPP_QCOM ? "[HWPP]Unsupported Input Format" : "Unsupported input format"));

    const bool isExclusiveScaler = number == HWPP_KELM || number == HWPP_ZELMAR3;
    EXPECT_NE(hardware.convert({{64, 48}, {32, 24}, 0, kRgba}).empty(), isExclusiveScaler);
    EXPECT_NE(hardware.convert({{64, 48}, {32, 24}, 0, kNv12, kYu12}).empty(), isExclusiveScaler);
    if (number != HWPP_QCOM) {
        EXPECT_TRUE(hardware.convert({{64, 48}, {32, 24}, 0, HWPP_FOURCC_TV12}).empty());
    }
}

/// Sizes of every parity and far apart. A flat picture must come out as exactly its window of the same grey.
TEST_P(EveryBackEnd, FillsExactlyTheWindowAtAnySize) {
    constexpr uint8_t kGrey = 200;
    const HwPPBackEnd number = GetParam().number;
    std::mt19937 random(number);
    const auto side = [&] { return static_cast<int32_t>(2 + random() % (random() % 2 == 0 ? 30 : 500)); };

    for (int round = 0; round < 400 && !HasFailure(); ++round) {
        const Request request{{side(), side()}, {side(), side()}, round % 4 * 90U, round % 3 == 0 ? kYu12 : kNv12};
        const auto [input, output, rotation] = std::tie(request.input, request.output, request.rotation);
        SCOPED_TRACE(
            format("%dx%d by %u into %dx%d", input.width, input.height, rotation, output.width, output.height));

        Rect window = postproc::calculate_aspectratio(input, output, rotation).picture;
        if (number == HWPP_ZELMAR4 && !postproc::isSideways(rotation)) window = Rect::covering(output);
        const Bytes result = hardware.convert(request, Bytes(pictureBytes(kNv12, input), kGrey));
        if (result.empty()) {
            // Zelmar4 has no second pass, and no block draws a picture thinner than a chroma sample.
            const auto isFar = [](int32_t a, int32_t b) { return a > 16 * b || b > 16 * a; };
            const bool isOutOfRange = isFar(input.width, window.width) || isFar(input.height, window.height);
            EXPECT_TRUE(window.size().area() == 0 || (number == HWPP_ZELMAR4 && isOutOfRange));
            continue;
        }
        const auto isGrey = [](uint8_t luma) { return std::abs(luma - kGrey) <= 3; };
        EXPECT_EQ(std::count_if(result.begin(), result.begin() + output.area(), isGrey), window.size().area());
    }
}

TEST_P(EveryBackEnd, AllocatesNothingAfterTheFirstFrameAndSurvivesRunningOut) {
    const Bytes input = randomBytes(pictureBytes(kNv12, kAwkward.input));
    failEachAllocation([&](const AllocationWatch& watch) {
        HwPPHandle kept = std::exchange(hardware.surface, wyHWCreateSurface());
        const bool refused = hardware.convert(kAwkward, input).empty();
        EXPECT_EQ(refused, watch.failed());
        if (!watch.failed()) {
            const size_t allocations = watch.count();
            const size_t blocks = host::vendorCallCount("gsl_memory_alloc_pure");
            EXPECT_FALSE(hardware.convert(kAwkward, input).empty());
            EXPECT_EQ(watch.count(), allocations);
            EXPECT_EQ(host::vendorCallCount("gsl_memory_alloc_pure"), blocks);
        }
        wyHWDestorySurface(std::exchange(hardware.surface, kept));
    });
}

TEST_P(EveryBackEnd, ServesTheThumbnailWrapper) {
    const Request request{{64, 48}, {48, 32}, 180, kYu12, kNv12, true, {40, 30}};
    const Bytes input = randomBytes(pictureBytes(kYu12, request.input));
    const Bytes output(pictureBytes(kNv12, request.output));
    const auto resize = [&](int32_t fourcc) {
        return KrPpResizeAndColorConversion(&hardware.surface, chars(input), chars(output), 64, 48, 48, 32, 180, fourcc,
                                            1, 40, 30);
    };
    EXPECT_EQ(resize(kYu12), 1);
    EXPECT_EQ(output, hardware.convert(request, input));
    EXPECT_EQ(resize(kRgb24), 0);
}

INSTANTIATE_TEST_SUITE_P(PostProcessing, EveryBackEnd, ::testing::ValuesIn(kBackEnds),
                         ::testing::PrintToStringParamName());

TEST(PostProcessing, ReportsEachFailureOfTheHardwareAndRecovers) {
    const struct {
        BackEnd backEnd;
        const char* call;
        size_t passing;
        const char* line;
    } rows[] = {
        {kKelm, "zelmar_mbt_config_exclusive", 0, "zelmar_mbt_m2m_config fail : ret=-1"},
        {kKelm, "zelmar_mbt_run_exclusive", 1, "zelmar_mbt_m2m_run fail : ret=-1"},
        {kKelm, "zelmar_mbt_wait_frame_done_exclusive", 0, "error : zelmar_mbt_m2m_wait_frame_done"},
        {kKelm, "zelmar_mbt_stop_exclusive", 1, "error : zelmar_mbt_stop_exclusive"},
        {kZelmar3, "zelmar_qmix_run_exclusive", 0, "[mmBool WyHwPostProcessReal_Zelmar3("},
        {kQcom, "gsl_memory_alloc_pure", 1, "(mMemInC)return -1"},
        {kQcom, "gsl_memory_alloc_pure", 3, "(mMemOutC) return -1"},
        {kQcom, "c2dCreateSurface", 1, "LINK_c2dCreateSurface error"},
        {kQcom, "gsl_memory_write_multiple", 1, "LINK_gsl_memory_write_multiple return -1"},
        {kQcom, "c2dDraw", 0, "LINK_c2dDraw error"},
        {kQcom, "c2dFinish", 0, "LINK_c2dFinish error"},
        {kQcom, "gsl_memory_read_multiple", 1, "LINK_gsl_memory_read_multiple (memdesc4)return -1"},
        {kZelmar4, "VIDIOC_S_FMT", 0, "VIDIOC_S_FMT failed : ret=-1"},
        {kZelmar4, "VIDIOC_S_CROP", 0, "Error in video VIDIOC_S_CROP (-1)"},
        {kZelmar4, "VIDIOC_REQBUFS", 0, "Error in VIDIOC_REQBUFS (-1)"},
        {kZelmar4, "VIDIOC_S_CTRL", 0, "VIDIOC_S_CTRL - rotation (-1)"},
        {kZelmar4, "VIDIOC_G_FBUF", 0, "Error in video VIDIOC_G_FBUF (-1)"},
        {kZelmar4, "VIDIOC_S_FBUF", 0, "Error in video VIDIOC_S_FBUF (-1)"},
        {kZelmar4, "VIDIOC_S_FMT", 1, "Error in video VIDIOC_S_FMT (-1)"},
        {kZelmar4, "VIDIOC_S_CTRL", 1, "VIDIOC_S_CTRL - dst info (-1)"},
        {kZelmar4, "VIDIOC_STREAMON", 0, "Error in VIDIOC_STREAMON"},
        {kZelmar4, "VIDIOC_QBUF", 0, "Error in VIDIOC_QBUF : (-1)"},
        {kZelmar4, "VIDIOC_DQBUF", 0, "Error in VIDIOC_DQBUF"},
        {kZelmar4, "VIDIOC_STREAMOFF", 0, "Error in VIDIOC_STREAMOFF"},
    };
    for (const auto& [backEnd, call, passing, line] : rows) {
        SCOPED_TRACE(call);
        const Bytes expected = Hardware(backEnd).convert(kAwkward);
        Hardware hardware(backEnd);
        const LogCapture log;
        host::failVendorCall(call, passing);
        EXPECT_TRUE(hardware.convert(kAwkward).empty());
        EXPECT_TRUE(log.contains(line));
        EXPECT_EQ(hardware.convert(kAwkward), expected);
    }
}

}  // namespace
}  // namespace nuvorel::test
