// From a video's scores and its share to the chunks that stand for it in the summary.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "summary/dialect.h"
#include "summary/frame_params.h"
#include "summary/shares.h"
#include "summary/times.h"

namespace nuvorel {

/// What is asked of one video.
struct Cut {
    TimeRange clip;
    uint32_t share;  ///< No longer than the clip.
    uint32_t count;  ///< Of chunks; at least 1.
    uint32_t gap;    ///< Chunks start further apart than this.
    bool limited;    ///< The summary has met its limit of pieces.

    /// `share` is not 0.
    static Cut of(TimeRange clip, const Share& share, bool limited);
};

/// Until it has been fitted, a chunk may reach outside its clip.
struct Chunk {
    int64_t start;
    int64_t length;
    uint32_t score;

    int64_t end() const { return start + length; }
    TimeRange range() const { return {saturate<uint32_t>(start), saturate<uint32_t>(end())}; }
};

using Chunks = HeapVector<Chunk>;

/// Picks where chunks start: up to `facePercent` of them at the best faces, the rest at the strongest scene changes.
/// Both lists of `scores` are left best first. A face's pick carries `faceMark`, if given, in place of its score.
/// @return the picks in time order; nothing when memory is exhausted.
std::optional<FrameParams> selectPositions(const Dialect& dialect, ClipScores& scores, const Cut& cut,
                                           uint32_t facePercent, std::optional<uint32_t> faceMark = std::nullopt);

/// Moves the first position to the clip's start when the rest of the clip could not hold the share.
void makeRoomForShare(const Dialect& dialect, FrameParams& positions, const Cut& cut);

/// A chunk at each position. What they lack of the share is added to them in proportion to the room behind each.
/// @return nothing when memory is exhausted.
std::optional<Chunks> layOutChunks(Logger log, const FrameParams& positions, const Cut& cut);

/// Moves chunks, keeping their order and lengths, until they lie inside `clip` and do not overlap.
void fitChunks(std::span<Chunk> chunks, TimeRange clip);

}  // namespace nuvorel
