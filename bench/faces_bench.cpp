#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/command.h"
#include "support/comparison.h"
#include "support/face_finder.h"
#include "support/photos.h"

namespace {

using namespace nuvorel;

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 192;
constexpr int kRepeats = 10;

/// @return the analysis frames of 720p clips of the photographs.
std::vector<test::Bytes> framesOf(const std::vector<std::string>& paths) {
    std::vector<test::Bytes> frames;
    for (const std::string& path : paths) {
        const std::string grey = test::ffmpeg(test::format("-i '%s' -vf %s,scale=%u:%u,format=gray -f rawvideo -",
                                                           path.c_str(), test::kFitInto720p, kWidth, kHeight));
        frames.emplace_back(grey.begin(), grey.end());
    }
    return frames;
}

}  // namespace

/// The host's face finder on frames full of faces, against its own time on frames without one: the detector's network
/// looks at every frame whole, so that faces add only the sorting of its answers. The frames are what the summarizer
/// analyses of 720p clips: 20 faces of a set of portraits side by side, and photographs without a person.
NUVOREL_COMPARISON(FaceFinderOnFramesWith20Faces) {
    const std::vector<test::Bytes> portraits = test::portraitSet();
    test::Bytes all;
    for (const test::Bytes& portrait : portraits) all.insert(all.end(), portrait.begin(), portrait.end());
    const std::string path = test::scratchFile("portraits", all);
    // Five by four faces with eyes about 20 pixels apart, in each of three frames.
    const std::string grey =
        test::ffmpeg(test::format("-f rawvideo -pix_fmt gray -s %dx%d -i %s -vf scale=60:48,tile=5x4,pad=%u:%u:-1:-1 "
                                  "-frames:v 3 -f rawvideo -",
                                  test::kPortraitSide, test::kPortraitSide, path.c_str(), kWidth, kHeight));
    std::vector<test::Bytes> crowded;
    for (size_t start = 0; start + kWidth * kHeight <= grey.size(); start += kWidth * kHeight)
        crowded.emplace_back(grey.begin() + start, grey.begin() + start + kWidth * kHeight);
    const std::vector<test::Bytes> empty =
        framesOf({test::photoPath("coffee.png"), test::photoPath("page.png"), test::photoPath("rocket.jpg")});
    if (crowded.size() != empty.size()) std::abort();
    test::PlatformFinder finder(kWidth, kHeight);
    size_t faces = 0;
    bench::compare(
        state, bench::Clock::kCpu, 1.3,
        [&] {
            for (int round = 0; round < kRepeats; ++round) {
                for (const test::Bytes& frame : crowded) faces += finder.faces(frame).size();
            }
        },
        [&] {
            for (int round = 0; round < kRepeats; ++round) {
                for (const test::Bytes& frame : empty) faces += finder.faces(frame).size();
            }
        });
    benchmark::DoNotOptimize(faces);
}
