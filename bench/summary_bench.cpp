#include <cstdlib>
#include <memory>

#include "nuvorel/WYVideoSummary.h"
#include "nuvorel/hw_post_processing.h"
#include "nuvorel/iWYAutoEdit.h"
#include "support/command.h"
#include "support/comparison.h"
#include "support/photos.h"

namespace {

using namespace nuvorel;

constexpr uint32_t kSummaryLength = 15'000;

/// The summaries look at a sample a second; where sync frames lie that far apart, they cost little beside decoding
/// every frame. Where they lie 8 to 10 s apart, the frames in between are decoded once, as the peer decodes them.
constexpr double kSyncEverySecond = 0.3;
constexpr double kSyncFarApart = 1.2;

void require(bool condition) {
    if (!condition) std::abort();
}

struct Clip {
    std::string path;
    uint32_t length;
};

/// A minute of 720p: with a sync frame every second, as phones write, or as the encoder places them by default.
const Clip& minute() {
    static const Clip clip{test::makeMedia("minute.mp4",
                                           "-f lavfi -i testsrc2=s=1280x720:r=30:d=60 -c:v libx264 "
                                           "-preset ultrafast -g 30 -b:v 5M"),
                           60'000};
    return clip;
}

const Clip& minuteWithDefaultSyncFrames(bool reordered) {
    const auto make = [](const char* name, const char* options) {
        return Clip{
            test::makeMedia(name, std::string("-f lavfi -i testsrc2=s=1280x720:r=30:d=60 -c:v libx264 ") + options),
            60'000};
    };
    static const Clip withReordering = make("far.mp4", "");
    static const Clip withoutReordering = make("far-in-order.mp4", "-bf 0");
    return reordered ? withReordering : withoutReordering;
}

/// 200 s of someone's head at 360x288, moving a little, with the encoder's default sync frames (10.4 s apart).
const Clip& talkingHead() {
    static const Clip clip{
        test::makeMedia(
            "head.mp4",
            "-loop 1 -framerate 24 -t 200 -i " +
                test::unpackedPath("python-matplotlib-data",
                                   "usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg") +
                " -vf 'scale=450:-2,crop=360:288:45+40*sin(t/3):60+20*sin(t/2),noise=alls=8:allf=t,format=yuv420p' "
                "-c:v libx264"),
        200'000};
    return clip;
}

/// Summarizes the clip against ffmpeg scoring every frame's change of scene.
void compareWithSceneFilter(benchmark::State& state, const Clip& clip, double target,
                            structTranscodeElement* (*summarize)(structTranscodeElement&)) {
    sElement item{};
    item.ElementType = kVideoElement;
    std::string path = clip.path;
    item.pcInpFileName = path.data();
    item.End_time = clip.length;
    structTranscodeElement input{};
    input.num_elements = 1;
    input.pVideoElements = &item;

    const uint32_t backEnd = createPP();
    bench::compare(
        state, bench::Clock::kCpu, target,
        [&] {
            structTranscodeElement* summary = summarize(input);
            require(summary != nullptr && summary->num_elements != 0);
            Free_Video_Summary_Elements(&summary);
        },
        [&] { test::ffmpeg("-i " + clip.path + " -vf \"select='gt(scene,0.4)'\" -f null -"); });
    destroyPP(backEnd);
}

structTranscodeElement* autoEdit(structTranscodeElement& input) {
    const std::unique_ptr<iWYAutoEdit> service(iWYAutoEdit::createInstanceAutoEdit());
    service->setConfig(&input, kSummaryLength, 0, 0);
    service->startProcessing();
    return service->Get_Video_Summary();
}

/// Half of the pieces may be chosen by faces.
structTranscodeElement* summarizeProcedurally(structTranscodeElement& input) {
    VideoSummarizerInstance* instance = get_instance_summarizer();
    Set_And_Start_Video_Summarizer(&input, kSummaryLength, 50, instance);
    structTranscodeElement* summary = Get_Video_Summary(instance);
    Delete_Video_Summarizer_Instance(&instance);
    return summary;
}

}  // namespace

NUVOREL_COMPARISON(AutoEditOfAMinute) {
    compareWithSceneFilter(state, minute(), 1.0, autoEdit);
}

NUVOREL_COMPARISON(ProceduralSummaryWithFaces) {
    compareWithSceneFilter(state, minute(), kSyncEverySecond, summarizeProcedurally);
}

NUVOREL_COMPARISON(ProceduralSummaryOfDefaultSyncFrames) {
    compareWithSceneFilter(state, minuteWithDefaultSyncFrames(true), kSyncFarApart, summarizeProcedurally);
}

NUVOREL_COMPARISON(ProceduralSummaryOfDefaultSyncFramesInOrder) {
    compareWithSceneFilter(state, minuteWithDefaultSyncFrames(false), kSyncFarApart, summarizeProcedurally);
}

NUVOREL_COMPARISON(ProceduralSummaryOfATalkingHead) {
    compareWithSceneFilter(state, talkingHead(), kSyncFarApart, summarizeProcedurally);
}
