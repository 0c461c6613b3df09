// What an export that scales shows, frame by frame, judged by ffmpeg: each output frame is the source frame that is
// due then, whole, and scaled as ffmpeg scales it, also where the source is faster than the output.
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "export_fixture.h"
#include "nuvorel/hw_post_processing.h"
#include "services/scope_exit.h"

namespace nuvorel::test {
namespace {

constexpr int kSourceWidth = 480;
constexpr int kSourceHeight = 270;
constexpr int kWidth = 320;  // two thirds: the path of an export from 1080p to 720p
constexpr int kHeight = 180;
constexpr uint32_t kWindow = 2000;
constexpr uint32_t kRate = 30;

// Each frame's number is written twice, in the top and in the bottom 32 rows, in two rows of eight blocks of 60 by 16
// that are white for a set bit, so that a picture made of parts of two frames shows two numbers.
constexpr int kBlockWidth = 60;
constexpr int kBlockHeight = 16;
constexpr int kBottomBand = kSourceHeight - 2 * kBlockHeight;
constexpr int kBits = 16;
constexpr char kNumbering[] =
    "geq=lum='if(lt(Y,32)+gte(Y,238),if(mod(floor(N/pow(2,floor(X/60)+8*floor(if(lt(Y,32),Y,Y-238)/16))),2),235,16),"
    "lum(X,Y))':cb='cb(X,Y)':cr='cr(X,Y)'";

/// A moving, noisy picture, so that every frame differs from the next all over.
std::string makeNumberedClip(uint32_t framesPerSecond) {
    const std::string pictures = format("testsrc2=s=%dx%d:r=%u:d=2,noise=alls=12:allf=t,format=yuv420p,%s",
                                        kSourceWidth, kSourceHeight, framesPerSecond, kNumbering);
    return makeMedia(format("numbered%u.mp4", framesPerSecond),
                     "-f lavfi -i \"" + pictures + "\" -f lavfi -i sine=d=2 -g 10 -crf 10");
}

using Picture = std::span<const uint8_t>;

std::vector<Picture> picturesOf(const Bytes& luma) {
    std::vector<Picture> pictures;
    for (size_t at = 0; at + kWidth * kHeight <= luma.size(); at += kWidth * kHeight) {
        pictures.push_back(Picture(luma).subspan(at, kWidth * kHeight));
    }
    return pictures;
}

/// @return the number written in the band that begins at `top` of the source, as it shows at the output's size.
uint32_t numberIn(Picture picture, int top) {
    constexpr double kScale = double{kWidth} / kSourceWidth;
    uint32_t number = 0;
    for (int bit = 0; bit < kBits; ++bit) {
        // The middle of the block, away from the blur at its edges.
        const int x = static_cast<int>((bit % 8 * kBlockWidth + kBlockWidth / 2) * kScale);
        const int y = static_cast<int>((top + bit / 8 * kBlockHeight + kBlockHeight / 2) * kScale);
        int sum = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) sum += picture[(y + dy) * kWidth + x + dx];
        }
        if (sum > (235 + 16) / 2 * 45) number |= 1U << bit;
    }
    return number;
}

/// The mean difference of the rows between the numbers.
double distance(Picture a, Picture b) {
    constexpr int kFirst = 2 * kBlockHeight * kHeight / kSourceHeight + 2;
    constexpr int kLast = kBottomBand * kHeight / kSourceHeight - 2;
    int64_t sum = 0;
    for (int i = kFirst * kWidth; i < kLast * kWidth; ++i) sum += std::abs(a[i] - b[i]);
    return static_cast<double>(sum) / ((kLast - kFirst) * kWidth);
}

class ScaledPictures : public ExportTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ScaledPictures, AreTheFramesDueThenWholeAndScaledAsFfmpegScalesThem) {
    const uint32_t sourceRate = GetParam();
    const std::string clip = makeNumberedClip(sourceRate);
    setSize(kWidth, kHeight);
    request_.framerate = kRate;
    request_.vid_bitrate = 4096;
    ASSERT_EQ(edit({{clip, 0, kWindow}}), kSuccess);

    const Bytes shownLuma = decodeVideo(output_, "gray");
    const Bytes sourceLuma = decodeVideo(clip, "gray", format("-vf scale=%d:%d:flags=bilinear", kWidth, kHeight));
    const std::vector<Picture> shown = picturesOf(shownLuma);
    const std::vector<Picture> source = picturesOf(sourceLuma);
    ASSERT_EQ(shown.size(), kWindow * kRate / 1000);
    ASSERT_EQ(source.size(), kWindow * sourceRate / 1000);

    for (size_t j = 0; j < shown.size(); ++j) {
        SCOPED_TRACE(format("output frame %zu", j));
        // The latest source frame that begins no later than a quarter of a frame after the output frame's time.
        const auto due = static_cast<uint32_t>(std::floor((j + 0.25) * sourceRate / kRate));
        EXPECT_EQ(numberIn(shown[j], 0), due);
        EXPECT_EQ(numberIn(shown[j], kBottomBand), due);
        // Nearer to ffmpeg's scaling of that frame than to its neighbours'.
        const double own = distance(shown[j], source[due]);
        if (due > 0) {
            EXPECT_LT(own, distance(shown[j], source[due - 1]));
        }
        if (due + 1 < source.size()) {
            EXPECT_LT(own, distance(shown[j], source[due + 1]));
        }
    }
}

TEST_P(ScaledPictures, AreConvertedOnlyWhenShown) {
    static std::atomic<size_t> conversions = 0;
    static decltype(WyHwPostProcess) real = nullptr;
    real = WyHwPostProcess;
    const ScopeExit restore([] { WyHwPostProcess = real; });
    WyHwPostProcess = [](auto... arguments) {
        ++conversions;
        return real(arguments...);
    };
    conversions = 0;

    // The second item begins between frames and after its sync frame, so that the frames from there to its start
    // come first, each the frame on screen at its start until the next.
    const std::string clip = makeNumberedClip(GetParam());
    setSize(kWidth, kHeight);
    request_.framerate = kRate;
    ASSERT_EQ(edit({{clip, 0, kWindow}, {clip, 1190, kWindow}}), kSuccess);
    // Each output frame shows another source frame.
    EXPECT_EQ(conversions, decodeVideo(output_, "gray").size() / (kWidth * kHeight));
}

INSTANTIATE_TEST_SUITE_P(SourceRates, ScaledPictures, ::testing::Values(30, 60),
                         [](const auto& test) { return format("%ufps", test.param); });

}  // namespace
}  // namespace nuvorel::test
