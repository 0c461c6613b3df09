// The parts of a storyboard's items that a narration covers. They go into the summary whatever their scores.
#pragma once

#include <cstdint>
#include <span>

#include "nuvorel/storyboard.h"
#include "services/heap.h"
#include "summary/chunks.h"
#include "summary/times.h"

namespace nuvorel {

/// In the time of the item's file; never empty.
using VsNarrationChunk = TimeRange;

/// @return how long the transitions behind the item take.
uint32_t transitionTime(const sElement& item);

/// Writes each item's storyboard times: one after another from the first one's start, with the transitions between.
void vs_update_input_element_list_for_narration(sElement* items);

/// Appends the parts of `item` that `narrations`, which are in storyboard order, cover.
/// @return false when memory is exhausted.
bool findNarratedParts(const sElement& item, const sElement* narrations, HeapVector<VsNarrationChunk>& parts);

/// Lengthens the narrated parts of a still by `extra` in all, each in proportion to the silence behind it.
/// `unnarrated` is not 0.
void stretchNarratedParts(std::span<VsNarrationChunk> parts, TimeRange still, uint32_t unnarrated, uint32_t extra);

/// Removes the entries less than `gap` before a narrated part or inside one, but never the last that is left.
void dropNarratedScores(ClipScores& scores, std::span<const VsNarrationChunk> parts, uint32_t gap);

/// fitChunks for a clip whose narrated parts are taken: a chunk that runs into one goes on behind it.
/// @return the pieces in time order; nothing when memory is exhausted.
std::optional<HeapVector<TimeRange>> fitAroundNarration(std::span<Chunk> chunks, TimeRange clip,
                                                        std::span<const VsNarrationChunk> parts);

}  // namespace nuvorel
