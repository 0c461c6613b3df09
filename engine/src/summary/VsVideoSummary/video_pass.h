#pragma once

#include "nuvorel/VsVideoSummary.h"
#include "summary/VsVideoSummary/summarizer_info.h"
#include "summary/face_workers.h"
#include "summary/scene_scorer.h"
#include "summary/times.h"

namespace nuvorel {

/// The analysis of one video: a frame a second, pulled from the application and scored against the one before.
class VideoPass {
public:
    VideoPass(Summarizer_info& run, SummarizerProfiles& profiles, const VsSumVideoMediaInfo& video);

    /// Fills `scores`, or leaves them alone when it fails. @return as iVsVideoSummary::signalStartOfVidStream.
    VSError vs_vid_get_video_param(ClipScores& scores);

private:
    class PulledFrame;

    static void* vs_vid_thread_face_detection(void* slot);

    void measureWaits();
    VSError sample(FrameParams& scenes, uint32_t facePeriod);
    uint32_t firstScore(uint32_t time);

    Summarizer_info& run_;
    SummarizerProfiles& profiles_;
    TimeRange clip_;
    AnalysisSize size_;
    SceneScorer scorer_;
    FaceWorkers workers_{kClassDialect};
};

}  // namespace nuvorel
