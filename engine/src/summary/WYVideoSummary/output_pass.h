#pragma once

#include <cstdint>

#include "summary/WYVideoSummary/duration_plan.h"
#include "summary/WYVideoSummary/run_state.h"
#include "summary/storyboards.h"

namespace nuvorel {

/// Carries a plan out: appends what each item gives to the summary, analysing the videos that leave a choice.
class OutputPass {
public:
    OutputPass(const DurationPlan& plan, const RunSettings& settings, StoryboardBuilder builder)
        : plan_(plan), settings_(settings), builder_(builder) {}

    /// @return as Set_And_Start_Video_Summarizer.
    uint32_t appendAll();

private:
    uint32_t appendImage(const VsElementChunkInfo& element);
    uint32_t appendVideo(const VsElementChunkInfo& element);
    uint32_t appendChoice(const VsElementChunkInfo& element, ClipScores& scores);
    uint32_t append(const sElement& source, TimeRange range, EditListCopier copyEditList);

    const DurationPlan& plan_;
    const RunSettings& settings_;
    StoryboardBuilder builder_;
};

}  // namespace nuvorel
