/*
 * Finds the stretches of each item that a narration covers and fits other material around them.
 * The items are first laid out on the storyboard's time line, where narrations can be compared
 * with them, and each overlap is converted to the time of the item's file. For a still, the
 * covered parts are lengthened to fill its share. For a video, scores near them are dropped, and
 * the chosen chunks are placed in the time that remains.
 */
#include "summary/WYVideoSummary/narration.h"

#include <algorithm>

#include "summary/linked.h"

namespace nuvorel {
namespace {

constexpr uint32_t kTransition = 6;

/// How a narration lies to an item. The numbers are those of the log.
enum class Overlap {
    kLater = 1,
    kEarlier = 2,
    kCoversAll = 3,
    kCoversStart = 4,
    kInside = 5,
    kCoversEnd = 6,
};

TimeRange placeOf(const sElement& item) {
    return {item.start_time_in_storyboard, item.end_time_in_storyboard};
}

// The order of the tests matters, since each relies on the earlier ones having failed. For an item
// from 1000 to 5000, a narration from 500 to 2000 covers the start, 2000 to 3000 lies inside and
// 4000 to 6000 covers the end. One that starts at 5000 only touches the item and counts as later.
Overlap overlapOf(TimeRange narration, TimeRange item) {
    if (!isAfter(item.end, narration.start)) return Overlap::kLater;
    if (!isAfter(narration.end, item.start)) return Overlap::kEarlier;
    if (!isAfter(narration.start, item.start) && !isAfter(item.end, narration.end)) return Overlap::kCoversAll;
    if (isAfter(item.start, narration.start)) return Overlap::kCoversStart;
    return isAfter(narration.end, item.end) ? Overlap::kCoversEnd : Overlap::kInside;
}

void dropNear(FrameParams& list, VsNarrationChunk part, uint32_t gap) {
    if (list.empty()) return;
    // Saved because one entry must survive even when all match; it then moves to the front, the
    // end that truncate keeps.
    const VsFrameParam last = list.back();
    // For a part from 10000 to 12000 and a gap of 2000, entries from 8001 to 11999 go, while 8000
    // and 12000 stay.
    const VsFrameParam* end = std::remove_if(list.begin(), list.end(), [&](const VsFrameParam& entry) {
        return part.start < addTimes(entry.frame_time, gap) && entry.frame_time < part.end;
    });
    const auto kept = static_cast<size_t>(end - list.begin());
    if (kept == 0) list[0] = last;
    list.truncate(std::max<size_t>(kept, 1));
}

/// @return what `parts` leave of `clip`, in time order.
std::optional<HeapVector<TimeRange>> freeStretches(TimeRange clip, std::span<const VsNarrationChunk> parts) {
    HeapVector<TimeRange> stretches;
    for (const VsNarrationChunk& part : parts) {
        if (!stretches.append(part)) return std::nullopt;
    }
    // An empty stretch at the end of the clip, which the loop below turns into the free time
    // behind the last part.
    if (!stretches.append({clip.end, clip.end})) return std::nullopt;
    std::sort(stretches.begin(), stretches.end(), [](TimeRange a, TimeRange b) { return a.start < b.start; });

    // Each part gives way to the stretch before it, which may be empty.
    uint32_t reached = clip.start;
    // In a clip from 0 to 10000, parts at 2000 to 3000 and 6000 to 7000 leave 0 to 2000, 3000 to
    // 6000 and 7000 to 10000. Where parts overlap, the stretch between them comes out empty.
    for (TimeRange& entry : stretches) {
        const TimeRange part = std::exchange(entry, {reached, std::max(reached, entry.start)});
        reached = std::max(reached, part.end);
    }
    return stretches;
}

/// @return how much of the stretches lies before `time`.
uint32_t freeTimeBefore(std::span<const TimeRange> stretches, uint32_t time) {
    uint32_t total = 0;
    for (const TimeRange& stretch : stretches) total += TimeRange{stretch.start, std::min(stretch.end, time)}.length();
    return total;
}

}  // namespace

uint32_t transitionTime(const sElement& item) {
    uint32_t total = 0;
    for (const sEditOperation& operation : Linked(item.psEditList != nullptr ? item.psEditList->first : nullptr)) {
        if (operation.EditType == kTransition) total = addTimes(total, uint64_t{kSecond} * operation.trans_duration);
    }
    return total;
}

void vs_update_input_element_list_for_narration(sElement* items) {
    if (items == nullptr) return;
    uint32_t time = items->start_time_in_storyboard;
    printf_wy("VideoSummary: start_time_in_storyboard of 1st pElement %d", time);
    for (sElement& item : Linked(items)) {
        item.start_time_in_storyboard = time;
        item.end_time_in_storyboard = addTimes(time, rangeOf(item).length());
        // The transition belongs to neither item: after an item from 0 to 4000 with a transition
        // of 1000, the next starts at 5000.
        time = addTimes(item.end_time_in_storyboard, transitionTime(item));
    }
}

bool findNarratedParts(const sElement& item, const sElement* narrations, HeapVector<VsNarrationChunk>& parts) {
    // Parts of earlier items share the list, and the truncation below must leave them alone.
    const size_t others = parts.size();
    const TimeRange place = placeOf(item);
    const auto inFile = [&](uint32_t time) {
        // Signed, so that a time before the item clamps to its start. For an item placed at 5000
        // to 9000 whose file range starts at 20000, a narration from 4000 to 7000 gives 20000 to
        // 22000.
        const int64_t offset = static_cast<int32_t>(time) - int64_t{place.start};
        return item.Start_time + static_cast<uint32_t>(std::clamp<int64_t>(offset, 0, rangeOf(item).length()));
    };
    for (const sElement& narration : Linked(narrations)) {
        const Overlap overlap = overlapOf(placeOf(narration), place);
        const VsNarrationChunk part{inFile(narration.start_time_in_storyboard),
                                    inFile(narration.end_time_in_storyboard)};
        printf_wy("VideoSummary: \tcase %d chunk %d to %d", static_cast<int>(overlap), part.start, part.end);
        if (overlap == Overlap::kCoversAll) parts.truncate(others);
        // A narration that misses the item has both ends clamped to the same point, and its empty
        // part is left out.
        if (part.length() != 0 && !parts.append(part)) return false;
        // Narrations come in storyboard order, so none after this one can add anything.
        if (overlap == Overlap::kLater || overlap == Overlap::kCoversAll) break;
    }
    return true;
}

void stretchNarratedParts(std::span<VsNarrationChunk> parts, TimeRange still, uint32_t unnarrated, uint32_t extra) {
    uint32_t left = extra;
    for (size_t index = 0; index < parts.size(); ++index) {
        // Reads the next part's start, which is still unchanged, as the loop moves only the ends.
        const TimeRange silence{parts[index].end, index + 1 < parts.size() ? parts[index + 1].start : still.end};
        const uint32_t added = std::min(left, saturate<uint32_t>(uint64_t{silence.length()} * extra / unnarrated));
        parts[index].end += added;
        left -= added;
    }
    // Takes what the silence before the first part and rounding left over. With parts at 1000 to
    // 3000 and 5000 to 6000 in a still of 10000, an extra of 3500 adds 1000 and 2000 to the ends,
    // and the last 500 moves the first start to 500.
    parts.front().start -= std::min(left, parts.front().start);
}

void dropNarratedScores(ClipScores& scores, std::span<const VsNarrationChunk> parts, uint32_t gap) {
    for (const VsNarrationChunk& part : parts) {
        printf_wy("VideoSummary: deleting Motion and Face params in chunk %d to %d", part.start, part.end);
        dropNear(scores.faces, part, gap);
        dropNear(scores.scenes, part, gap);
    }
}

std::optional<HeapVector<TimeRange>> fitAroundNarration(std::span<Chunk> chunks, TimeRange clip,
                                                        std::span<const VsNarrationChunk> parts) {
    const std::optional<HeapVector<TimeRange>> stretches = freeStretches(clip, parts);
    if (!stretches) return std::nullopt;

    // The chunks are fitted into the clip as it would be with the narrated parts cut out.
    for (Chunk& chunk : chunks) chunk.start = freeTimeBefore(stretches->span(), chunk.range().start);
    fitChunks(chunks, {0, freeTimeBefore(stretches->span(), clip.end)});

    HeapVector<TimeRange> pieces;
    // How much free time the earlier stretches held. With 4000 to 6000 narrated, a chunk at 3000
    // to 5000 of the free time becomes the pieces 3000 to 4000 and 6000 to 7000.
    int64_t passed = 0;
    for (const TimeRange& stretch : *stretches) {
        const auto inFile = [&](int64_t time) {
            return stretch.start + static_cast<uint32_t>(std::clamp<int64_t>(time - passed, 0, stretch.length()));
        };
        for (const Chunk& chunk : chunks) {
            const TimeRange piece{inFile(chunk.start), inFile(chunk.end())};
            if (piece.length() != 0 && !pieces.append(piece)) return std::nullopt;
        }
        passed += stretch.length();
    }
    return pieces;
}

}  // namespace nuvorel
