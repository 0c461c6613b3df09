#pragma once

#include <cstdint>

#include "nuvorel/iKrTrack.h"
#include "summary/scene_scorer.h"

namespace nuvorel {

/// Has the 2-D block turn a frame that `track` has lent upright and shrink it into `out`, as NV12 of the
/// uprightSize.
/// @return false when there is no block or no frame, or the block fails.
bool convertForAnalysis(iKrTrack& track, const KrVideoMediaInfo& info, uint8_t* frame, AnalysisSize size, uint8_t* out);

/// A quarter turn exchanges the sides. Otherwise most of the frame would be black bars, which drown the histogram.
AnalysisSize uprightSize(const KrVideoMediaInfo& info, AnalysisSize size);

}  // namespace nuvorel
