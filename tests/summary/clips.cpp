/*
 * Makes the shared test clip and takes each summarizer through a whole run, so that a test
 * receives only a result code and a summary it owns. Both runners create, configure, process and
 * fetch before they delete, and a failed creation becomes a code without a summary.
 */
#include "clips.h"

#include "nuvorel/WYVideoSummary.h"
#include "nuvorel/iWYAutoEdit.h"
#include "support/command.h"

namespace nuvorel::test {

std::string threeScenes(int syncInterval) {
    return makeMedia(
        format("scenes%d.mp4", syncInterval),
        format("-filter_complex 'testsrc2=s=96x64:r=5:d=12.4[a];smptebars=s=96x64:r=5:d=15.2,noise=alls=20[b];"
               "rgbtestsrc=s=96x64:r=5:d=12.4[c];[a][b][c]concat=n=3,format=yuv420p' -r 5 "
               "-c:v libx264 -preset ultrafast -g %d -sc_threshold 0",
               syncInterval));
}

::testing::Matcher<Piece> startsAfter(uint32_t cut) {
    using namespace ::testing;
    return Field(&Piece::start, AllOf(Ge(cut), Le(cut + 1500)));
}

Outcome autoEdit(Storyboard& input, uint32_t duration, uint32_t mode, bool theme) {
    const std::unique_ptr<iWYAutoEdit> service(iWYAutoEdit::createInstanceAutoEdit());
    if (!service) return {kMissingResource, nullptr};
    EXPECT_EQ(service->setConfig(&input, duration, mode, theme), kSuccess);
    // Braced initializers are evaluated left to right, so processing ends before the summary is
    // fetched.
    return {service->startProcessing(), StoryboardPtr(service->Get_Video_Summary())};
}

Outcome summarizeProcedurally(Storyboard& input, uint32_t duration, uint32_t mode) {
    VideoSummarizerInstance* instance = get_instance_summarizer();
    if (instance == nullptr) return {kInvalidHandle, nullptr};
    const uint32_t result = Set_And_Start_Video_Summarizer(&input, duration, mode, instance);
    Outcome outcome{result, StoryboardPtr(Get_Video_Summary(instance))};
    // The summary is already held by the outcome when the instance goes.
    EXPECT_EQ(Delete_Video_Summarizer_Instance(&instance), 1);
    return outcome;
}

}  // namespace nuvorel::test
