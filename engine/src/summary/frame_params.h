// Lists of scores over time: scene changes, faces and beats.
#pragma once

#include <cstdint>

#include "services/heap.h"
#include "services/log.h"

namespace nuvorel {

/// The highest score of a scene change or a face.
inline constexpr uint32_t kFullScore = 10000;

struct VsFrameParam {
    uint32_t frame_time;
    uint32_t param;

    bool operator==(const VsFrameParam&) const = default;
};

using FrameParams = HeapVector<VsFrameParam>;

/// What the analysis of a video found, each list in time order.
struct ClipScores {
    FrameParams scenes;
    FrameParams faces;
};

enum class VsOrderMode {
    kBestFirst,
    kEarliestFirst,
};

/// Equal entries keep their order.
void orderelements(FrameParams& list, VsOrderMode mode);

/// Logs a table whose first column is headed `title`.
void logParams(Logger log, const char* title, const FrameParams& list);

/// @return whether `time` is more than `gap` away from every entry.
bool keepsDistance(uint32_t time, std::span<const VsFrameParam> entries, uint32_t gap);

/// Makes the scores tell of events instead of states: a scene score becomes its rise over the one before, and a face
/// score its difference from a face seen shortly before.
void reduceToChanges(ClipScores& scores);

}  // namespace nuvorel
