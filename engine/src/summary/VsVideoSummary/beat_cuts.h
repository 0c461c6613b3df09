// Cutting videos so that their chunks end on the beats of the summary's music.
#pragma once

#include <optional>

#include "summary/VsVideoSummary/summarizer_info.h"
#include "summary/chunks.h"

namespace nuvorel {

/// @return the beats on the summary's time line: the pieces of music one after another, again and again until they
/// fill `duration`. Empty when the music has none; nothing when memory is exhausted.
std::optional<FrameParams> mergeBeats(const VsAudioMediaInfoList& music, uint32_t duration);

/// Cuts a video that enters the summary at `position`. `cut`'s count holds only under the limit of pieces; otherwise
/// the beats decide. @return chunks yet to be fitted; nothing when memory is exhausted.
std::optional<Chunks> cutToBeats(ClipScores& scores, Cut cut, uint32_t facePercent, const FrameParams& timeLine,
                                 uint32_t position);

}  // namespace nuvorel
