#include <cstdlib>
#include <string>
#include <vector>

#include "face_search.h"
#include "support/command.h"
#include "support/comparison.h"
#include "support/photos.h"

namespace {

using namespace nuvorel;

constexpr int kWidth = 320;
constexpr int kHeight = 192;
constexpr int kRepeats = 10;

}  // namespace

/// The host's face finder against the bare scan of its cascade, which is all that it did before it took a closer
/// look at each candidate. The frames are what the summarizer analyses of 720p clips of photographs.
NUVOREL_COMPARISON(FaceFinderOnA320WideFrame) {
    const test::Bytes model = test::readFile(NUVOREL_FACE_MODEL);
    const auto cascade = host::Cascade::parse({reinterpret_cast<const char*>(model.data()), model.size()});
    if (!cascade) std::abort();
    std::vector<host::GreyImage> frames;
    for (const char* name : {"astronaut.png", "coffee.png", "motorcycle_left.png", "page.png", "chelsea.png"}) {
        const std::string grey =
            test::ffmpeg(test::format("-i %s -vf %s,scale=%d:%d,format=gray -f rawvideo -",
                                      test::photoPath(name).c_str(), test::kFitInto720p, kWidth, kHeight));
        frames.push_back({kWidth, kHeight, {grey.begin(), grey.end()}});
    }
    size_t faces = 0;
    bench::compare(
        state, bench::Clock::kCpu, 1.2,
        [&] {
            for (int round = 0; round < kRepeats; ++round) {
                for (const host::GreyImage& frame : frames)
                    faces += host::findFaces(*cascade, frame, 16, kWidth / 2).size();
            }
        },
        [&] {
            for (int round = 0; round < kRepeats; ++round) {
                for (const host::GreyImage& frame : frames) {
                    host::scanWindows(*cascade, frame, 16, kWidth / 2, [&faces](const host::Window&) { ++faces; });
                }
            }
        });
    benchmark::DoNotOptimize(faces);
}
