#pragma once

#include <optional>

#include "summary/VsVideoSummary/summarizer_info.h"
#include "summary/chunks.h"
#include "summary/shares.h"

namespace nuvorel {

/// One run of startVideoSummarizer: shares the duration out and appends each input's chunks to the summary.
class SummaryRun {
public:
    SummaryRun(Summarizer_info& run, VsVideoSummaryInfo& summary);

    /// @return 1; 17; 28; 47 when a chunk cannot be allocated.
    VSError summarize();

private:
    using Input = VsVideoMediaInfoList::Input;

    bool planShares();
    VSError appendVideo(Input& video, const Share& share);
    std::optional<Chunks> cutPlainly(ClipScores& scores, const Cut& cut) const;

    /// Appends `range` of the input, without a path or a score. @return null when memory is exhausted.
    VsVideoSummaryList* vs_vid_init_new_element_node(const Input& input, TimeRange range);
    /// The same, counted in the summary's length.
    VsVideoSummaryList* appendCounted(const Input& input, TimeRange range);

    Summarizer_info& run_;
    VsVideoSummaryInfo& summary_;
    VsVideoSummaryList** end_;
    HeapVector<Share> videos_;
    HeapVector<Share> images_;
    bool limited_ = false;
    FrameParams beats_;
};

}  // namespace nuvorel
