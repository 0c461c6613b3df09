#pragma once

#include "summary/VsVideoSummary/summarizer_info.h"

namespace nuvorel {

/// The analysis of one piece of music, on a thread of its own.
class BeatPass {
public:
    BeatPass(const Summarizer_info& run, const VsSumAudioMediaInfo& music) : run_(run), music_(music) {}

    /// Fills `beats` with times since the music's start, or leaves it alone when it fails.
    /// @return as iVsVideoSummary::signalStartOfAudStream; 17 also when the thread cannot be started.
    VSError findBeats(FrameParams& beats);

private:
    static void* vs_vid_thread_beat_detection(void* pass);

    VSError listen();

    const Summarizer_info& run_;
    const VsSumAudioMediaInfo& music_;

    // The worker's own until it is joined.
    FrameParams found_;
    uint32_t time_ = music_.Start_time;
    uint32_t blocks_ = 0;
    VSError result_ = kOutOfMemory;
};

}  // namespace nuvorel
