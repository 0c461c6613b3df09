#pragma once

#include <cstdint>

#include "nuvorel/storyboard.h"
#include "summary/WYVideoSummary/run_state.h"
#include "summary/frame_params.h"

namespace nuvorel {

/// Samples a video about once a second, at sync frames where it can, for scene changes and faces. The clip is to give
/// `share`; `videoTime` is the length of all the run's videos.
/// @return 1; 18 it could not be opened, decoded or converted; 28 stopped; 47 memory is exhausted.
uint32_t vs_vid_get_video_param(const RunSettings& settings, const sElement& item, uint32_t share, uint32_t videoTime,
                                ClipScores& scores);

}  // namespace nuvorel
