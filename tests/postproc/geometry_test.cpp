// One table of conversions on all four back ends, judged by ffmpeg.
#include <utility>

#include "fixture.h"
#include "services/scope_exit.h"
#include "support/command.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

constexpr double kLeastPsnr = 35;

struct Case {
    const char* name;
    Request request;
    Rect window;  ///< Worked out by hand.

    friend std::ostream& operator<<(std::ostream& out, const Case& row) { return out << row.name; }
};

const Case kCases[] = {
    {"SameAspect", {{1920, 1080}, {1280, 720}}, {0, 0, 1280, 720}},
    {"SideBarsIn1080Rows", {{640, 480}, {1920, 1080}}, {240, 0, 1440, 1080}},
    {"SideBarsIn360Rows", {{640, 480}, {640, 360}, 0, kYu12}, {80, 0, 480, 360}},
    {"BarsAboveAndBelowIn360Rows", {{1280, 544}, {640, 360}}, {0, 44, 640, 272}},
    {"OddColumnOffset", {{176, 144}, {854, 480}}, {131, 0, 592, 480}},
    {"OddRowOffset", {{640, 360}, {480, 854}}, {0, 291, 480, 272}},
    {"PaddedRowsOfNv12", {{854, 480}, {176, 144}, 180}, {0, 16, 176, 112}},
    {"PaddedRowsOfYu12", {{854, 480}, {640, 360}, 0, kYu12}, {0, 0, 640, 360}},
    {"PaddedRowsOfRgb565", {{854, 480}, {176, 144}, 90, kRgb565}, {48, 0, 80, 144}},
    {"PaddedRowsOfRgba", {{854, 480}, {1280, 720}, 180, kRgba}, {0, 0, 1280, 720}},
    {"Yu12Of1080Rows", {{1920, 1080}, {854, 480}, 270, kYu12}, {291, 0, 272, 480}},
    {"TurnedToFillTheFrame", {{1280, 720}, {720, 1280}, 90}, {0, 0, 720, 1280}},
    {"TurnedRight", {{1280, 720}, {320, 240}, 90}, {88, 0, 144, 240}},
    {"TurnedLeftAtTheSameSize", {{640, 360}, {640, 360}, 270}, {216, 0, 208, 360}},
    {"TurnedPortrait", {{360, 640}, {854, 600}, 90}, {0, 60, 854, 480}},
    {"Stretched", {{176, 144}, {640, 360}, 180, kNv12, kNv12, true}, {0, 0, 640, 360}},
    {"TurnedIsNeverStretched", {{640, 360}, {176, 144}, 90, kNv12, kNv12, true}, {40, 0, 96, 144}},
    {"CropFillsTheInputsWindow", {{640, 480}, {640, 360}, 0, kNv12, kNv12, false, {320, 300}}, {80, 0, 480, 360}},
    {"ShrunkInTwoPasses", {{1920, 1080}, {100, 100}, 0, kYu12}, {0, 18, 100, 64}},
    {"GrownInTwoPasses", {{96, 72}, {1280, 720}}, {160, 0, 960, 720}},
    {"GrownToJustWithinRange", {{128, 96}, {1280, 720}}, {160, 0, 960, 720}},
    {"TurnedInTwoPasses", {{1280, 720}, {320, 64}, 270}, {136, 0, 48, 64}},
    {"Rgb565Output", {{640, 360}, {176, 144}, 0, kNv12, kRgb565}, {0, 16, 176, 112}},
    {"TurnedRgb565Output", {{176, 144}, {854, 480}, 90, kRgb565, kRgb565}, {227, 0, 400, 480}},
};

bool accepts(const BackEnd& backEnd, const Request& request) {
    const bool isExclusiveScaler = backEnd.number == HWPP_KELM || backEnd.number == HWPP_ZELMAR3;
    return isExclusiveScaler ? request.outputFourcc == kNv12 : request.inputFourcc != kRgba;
}

/// Pads at full chroma resolution, where the offsets may be odd. Its bars have luma 16, and its RGB has 8 bits.
Bytes reference(const Request& request, const Bytes& input, const Rect& window) {
    const char* turns[] = {"null", "transpose=clock", "hflip,vflip", "transpose=cclock"};
    return filtered(input, request.inputFourcc, request.input,
                    format("format=yuv444p,crop=%d:%d:0:0,%s,scale=%d:%d,format=yuv444p,pad=%d:%d:%d:%d",
                           request.crop.width, request.crop.height, turns[request.rotation / 90], window.width,
                           window.height, request.output.width, request.output.height, window.x, window.y),
                    request.outputFourcc == kNv12 ? kNv12 : kRgb24);
}

bool contains(const Rect& rect, int x, int y) {
    return x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
}

/// Every pixel outside the window must be black and none inside. Leaves the bars with ffmpeg's luma.
void expectNv12Bars(Bytes& picture, Size size, const Rect& window, uint8_t black) {
    const Rect chroma{window.x / 2, window.y / 2, window.width / 2 + window.x % 2, window.height / 2 + window.y % 2};
    int wrongLuma = 0;
    int wrongChroma = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            uint8_t& luma = picture[y * size.width + x];
            wrongLuma += (luma == black) == contains(window, x, y);
            if (!contains(window, x, y)) luma = 16;
            if (!contains(chroma, x / 2, y / 2)) wrongChroma += picture[size.area() + y / 2 * size.width + x] != 128;
        }
    }
    EXPECT_EQ(wrongLuma, 0);
    EXPECT_EQ(wrongChroma, 0);
}

void expectNv12Corners(const Bytes& expected, const Bytes& actual, Size size, const Rect& window) {
    constexpr int kInset = 4;  // clear of the chroma that ffmpeg blends with the bars
    for (const int y : {window.y + kInset, window.y + window.height - 1 - kInset}) {
        for (const int x : {window.x + kInset, window.x + window.width - 1 - kInset}) {
            const int chroma = size.area() + y / 2 * size.width + x / 2 * 2;
            for (const int at : {y * size.width + x, chroma, chroma + 1}) {
                EXPECT_NEAR(actual[at], expected[at], 6) << "at " << x << ", " << y;
            }
        }
    }
}

void expectRgb565Bars(const Bytes& picture, Size size, const Rect& window) {
    const auto pixels = reinterpret<uint16_t>(picture);
    int wrong = 0;
    for (int at = 0; at < size.area(); ++at) {
        wrong += (pixels[at] == 0) == contains(window, at % size.width, at / size.width);
    }
    EXPECT_EQ(wrong, 0);
}

class Geometry : public ::testing::TestWithParam<Case> {};

TEST_P(Geometry, MatchesFfmpegOnEveryBackEnd) {
    const auto& [name, request, fitted] = GetParam();
    const Bytes input = smoothPicture(request.inputFourcc, request.input);
    const Bytes fittedReference = reference(request, input, fitted);

    for (const BackEnd& backEnd : kBackEnds) {
        if (!accepts(backEnd, request)) continue;
        SCOPED_TRACE(backEnd);
        const bool stretches = backEnd.number == HWPP_ZELMAR4 && !postproc::isSideways(request.rotation);
        const Rect window = stretches ? Rect::covering(request.output) : fitted;
        const Bytes expected = window.size() == fitted.size() ? fittedReference : reference(request, input, window);

        // Noise goes first, so that whatever is left unwritten or is read from the padding shows.
        Hardware hardware(backEnd);
        ASSERT_FALSE(hardware.convert({{320, 240}, request.output, 180, kNv12, request.outputFourcc, true}).empty());
        Bytes actual = hardware.convert(request, input);
        ASSERT_FALSE(actual.empty());

        double psnr = 0;
        if (request.outputFourcc == kNv12) {
            expectNv12Bars(actual, request.output, window, backEnd.number == HWPP_QCOM ? 16 : 0);
            expectNv12Corners(expected, actual, request.output, window);
            psnr = psnrDb(expected, actual);
        } else {
            expectRgb565Bars(actual, request.output, window);
            psnr = psnrDb(expected, filtered(actual, kRgb565, request.output, "null", kRgb24));
        }
        EXPECT_GE(psnr, kLeastPsnr);
        RecordProperty(backEnd.name, format("%.1f dB", psnr));
    }
}

INSTANTIATE_TEST_SUITE_P(PostProcessing, Geometry, ::testing::ValuesIn(kCases), ::testing::PrintToStringParamName());

TEST(IonMemory, HoldsA4kFrameOnceItIsRaised) {
    const ScopeExit restore([atLoad = std::exchange(IonMemorySize, 16'619'520)] { IonMemorySize = atLoad; });
    const Bytes input = smoothPicture(kNv12, {3840, 2160});
    // The second takes two passes on the exclusive scalers.
    for (const Request& request : {Request{{3840, 2160}, {1920, 1080}}, Request{{3840, 2160}, {160, 90}}}) {
        const Bytes expected = reference(request, input, Rect::covering(request.output));
        for (const BackEnd& backEnd : {kKelm, kZelmar4, kZelmar3}) {
            const Bytes actual = Hardware(backEnd).convert(request, input);
            ASSERT_FALSE(actual.empty()) << backEnd;
            EXPECT_GE(psnrDb(expected, actual), kLeastPsnr) << backEnd;
        }
    }
}

}  // namespace
}  // namespace nuvorel::test
