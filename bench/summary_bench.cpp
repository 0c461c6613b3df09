#include <cstdlib>
#include <memory>

#include "nuvorel/WYVideoSummary.h"
#include "nuvorel/hw_post_processing.h"
#include "nuvorel/iWYAutoEdit.h"
#include "support/command.h"
#include "support/comparison.h"

namespace {

using namespace nuvorel;

constexpr uint32_t kSummaryLength = 15'000;

void require(bool condition) {
    if (!condition) std::abort();
}

/// Summarizes a minute of 720p with a sync frame every second, against ffmpeg scoring its scene changes.
void compareWithSceneFilter(benchmark::State& state, structTranscodeElement* (*summarize)(structTranscodeElement&)) {
    static std::string clip = test::makeMedia(
        "minute.mp4", "-f lavfi -i testsrc2=s=1280x720:r=30:d=60 -c:v libx264 -preset ultrafast -g 30 -b:v 5M");
    sElement item{};
    item.ElementType = kVideoElement;
    item.pcInpFileName = clip.data();
    item.End_time = 60'000;
    structTranscodeElement input{};
    input.num_elements = 1;
    input.pVideoElements = &item;

    const uint32_t backEnd = createPP();
    bench::compare(
        state, bench::Clock::kCpu, 1.0,
        [&] {
            structTranscodeElement* summary = summarize(input);
            require(summary != nullptr && summary->num_elements != 0);
            Free_Video_Summary_Elements(&summary);
        },
        [] { test::ffmpeg("-i " + clip + " -vf 'select=gte(scene\\,0)' -f null -"); });
    destroyPP(backEnd);
}

}  // namespace

NUVOREL_COMPARISON(AutoEditOfAMinute) {
    compareWithSceneFilter(state, [](structTranscodeElement& input) {
        const std::unique_ptr<iWYAutoEdit> service(iWYAutoEdit::createInstanceAutoEdit());
        service->setConfig(&input, kSummaryLength, 0, 0);
        service->startProcessing();
        return service->Get_Video_Summary();
    });
}

NUVOREL_COMPARISON(ProceduralSummaryWithFaces) {
    compareWithSceneFilter(state, [](structTranscodeElement& input) {
        VideoSummarizerInstance* instance = get_instance_summarizer();
        Set_And_Start_Video_Summarizer(&input, kSummaryLength, 50, instance);
        structTranscodeElement* summary = Get_Video_Summary(instance);
        Delete_Video_Summarizer_Instance(&instance);
        return summary;
    });
}
