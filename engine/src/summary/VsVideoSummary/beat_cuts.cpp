/*
 * Repeats the beats of the music over the whole summary and cuts a video so that its chunks change
 * on them. mergeBeats has to run first, as its time line is what cutToBeats narrows down to the
 * beats within the video's share. The number of those beats bounds how many positions are asked
 * for in the clip. Beats and positions are then paired by index: a beat decides how long a chunk
 * lasts, a position where in the clip it begins.
 */
#include "summary/VsVideoSummary/beat_cuts.h"

#include <algorithm>

#include "summary/VsVideoSummary/beat_detector.h"

namespace nuvorel {
namespace {

constexpr uint32_t kBeatGap = 7500;

/// Where the music starts over counts as the weakest of beats.
constexpr uint32_t kRestartStrength = 2;

/// @return the beats that leave no very short chunk at either end of the share.
std::optional<FrameParams> beatsWithin(const FrameParams& timeLine, int64_t position, int64_t share) {
    FrameParams beats;
    for (const VsFrameParam& beat : timeLine) {
        // Beats keep their time on the summary's time line; the offset serves this test alone. A
        // share of 10000 admits offsets from 1500 to 8500, and one under 3000 admits none.
        const int64_t offset = beat.frame_time - position;
        if (offset < kBeatSpacing || offset > share - kBeatSpacing) continue;
        printf_vs("VideoSummary: Beat at %d with value %d", beat.frame_time, beat.param);
        if (!beats.append(beat)) return std::nullopt;
    }
    return beats;
}

// Ranks by strength, cuts the list, then restores time order, which layOutOnBeats needs because it
// takes chunk lengths as differences between successive beats.
void keepStrongest(FrameParams& beats, size_t count) {
    orderelements(beats, VsOrderMode::kBestFirst);
    // The minimum keeps the start of the subspan inside the list when `count` is larger, as can
    // happen for a video with neither beats nor positions.
    for (const VsFrameParam& beat : beats.span().subspan(std::min(count, beats.size()))) {
        printf_vs("VideoSummary:   2Deleting beat element at %d\t Time difference %d", beat.frame_time, beat.param);
    }
    beats.truncate(count);
    orderelements(beats, VsOrderMode::kEarliestFirst);
}

void logChoice(const char* title, const FrameParams& list) {
    printf_vs("%s", title);
    for (const VsFrameParam& entry : list) printf_vs("VideoSummary:   %d\t%d", entry.frame_time, entry.param);
}

/// @return by how much the chunks run into each other and over the clip's end.
int64_t overlapOf(const Chunks& chunks, TimeRange clip) {
    int64_t overlap = 0;
    for (size_t index = 0; index < chunks.size(); ++index) {
        const int64_t next = index + 1 < chunks.size() ? chunks[index + 1].start : clip.end;
        // Gaps are not set off against overlaps. Chunks 0 to 4000 and 3000 to 6000 in a clip
        // ending at 5500 give 1000 + 500 = 1500.
        overlap += std::max<int64_t>(0, chunks[index].end() - next);
    }
    return overlap;
}

/// The lengths belong to the beats, so room is made by sending the outer chunks to the ends of the clip.
void spreadApart(Chunks& chunks, TimeRange clip) {
    const auto move = [&](size_t index, int64_t start) {
        Chunk& chunk = chunks[index];
        printf_vs("VideoSummary: Updated %d Element st_time %d, ed_time %d", static_cast<int>(index),
                  chunk.range().start, chunk.range().end);
        chunk.start = start;
        printf_vs("VideoSummary: \t\t\t\t\t to st_time %d, ed_time %d", chunk.range().start, chunk.range().end);
    };
    // At least one chunk is present, since an empty list has no overlap. A lone chunk is moved
    // twice and finishes against the clip's end.
    const size_t last = chunks.size() - 1;
    move(0, clip.start);
    move(last, clip.end - chunks[last].length);
    // Goes from left to right, so that each chunk is compared with the final place of the one
    // before it.
    for (size_t index = 1; index < last; ++index) {
        if (const int64_t free = chunks[index - 1].end(); chunks[index].start < free) move(index, free + kSecond);
    }
}

/// Each chunk but the last ends on the next of `beats`; the last takes the rest of the share.
std::optional<Chunks> layOutOnBeats(const FrameParams& positions, const FrameParams& beats, const Cut& cut,
                                    int64_t reached) {
    // With `reached` at 10000, a share of 9000 and beats at 13000 and 16000, three positions get
    // lengths of 3000 each, the last up to 19000. `beats` must hold at least one entry per
    // position but the last.
    const int64_t shareEnd = reached + cut.share;
    Chunks chunks;
    for (size_t index = 0; index < positions.size(); ++index) {
        const int64_t until = index + 1 < positions.size() ? beats[index].frame_time : shareEnd;
        const Chunk chunk{positions[index].frame_time, until - reached, positions[index].param};
        printf_vs("VideoSummary: Initial set st_time %d, ed_time %d. totalSummaryDuration %d", chunk.range().start,
                  chunk.range().end, saturate<int32_t>(reached));
        if (!chunks.append(chunk)) return std::nullopt;
        reached = until;
    }
    if (const int64_t overlap = overlapOf(chunks, cut.clip); overlap > 0) {
        printf_vs("VideoSummary: timeOffsetRequired = %d", saturate<int32_t>(overlap));
        spreadApart(chunks, cut.clip);
    }
    return chunks;
}

}  // namespace

// Music of length 10000 with beats at 2000 and 6000 and a `duration` of 15000 gives 2000, 6000,
// 10000 (the restart) and 12000; 16000 is dropped.
std::optional<FrameParams> mergeBeats(const VsAudioMediaInfoList& music, uint32_t duration) {
    FrameParams line;
    uint32_t length = 0;
    for (const auto& piece : music) {
        for (const VsFrameParam& beat : piece.findings) {
            if (!line.append({addTimes(length, beat.frame_time), beat.param})) return std::nullopt;
        }
        length = addTimes(length, rangeOf(piece.info).length());
    }

    const size_t once = line.size();
    // Without music `length` is 0 too, and the loop below would never advance.
    if (once == 0) return line;
    for (uint32_t restart = length; restart < duration; restart = addTimes(restart, length)) {
        if (!line.append({restart, kRestartStrength})) return std::nullopt;
        // `line` grows inside this loop, so the bound is the size of the first round, not the
        // current one.
        for (size_t index = 0; index < once; ++index) {
            const VsFrameParam again{addTimes(restart, line[index].frame_time), line[index].param};
            if (again.frame_time < duration && !line.append(again)) return std::nullopt;
        }
    }
    return line;
}

std::optional<Chunks> cutToBeats(ClipScores& scores, Cut cut, uint32_t facePercent, const FrameParams& timeLine,
                                 uint32_t position) {
    std::optional<FrameParams> beats = beatsWithin(timeLine, position, cut.share);
    if (!beats) return std::nullopt;
    // Beats separate chunks, so two beats make three pieces.
    const auto pieces = static_cast<uint32_t>(beats->size() + 1);
    cut.count = cut.limited ? std::min(pieces, cut.count) : pieces;
    cut.gap = kBeatGap;
    if (cut.limited) printf_vs("VideoSummary: after reduce_elm_cnt check sub_vid_cnt %d", cut.count);
    printf_vs("VideoSummary: all_vid_elm_dur %d sub_vid_cnt %d", cut.share, cut.count);

    std::optional<FrameParams> positions = selectPositions(kClassDialect, scores, cut, facePercent);
    if (!positions) return std::nullopt;
    const auto found = static_cast<uint32_t>(positions->size());
    printf_vs("VideoSummary:   sub_vid_cnt %d\t add_sub_vid_cnt %d\n", cut.count, found);
    // Fewer positions than pieces leave too many beats. Three positions out of six pieces keep the
    // two strongest of five beats. The maximum stops the subtraction from wrapping when nothing
    // was found.
    if (found < cut.count) keepStrongest(*beats, std::max(2U, found) - 1);

    logChoice("VideoSummary:   Beatparam\tframe_time Final Beat List for the given Video", *beats);
    makeRoomForShare(kClassDialect, *positions, cut);
    logChoice("VideoSummary:   frame_time \t VideoParam\t Final entries", *positions);
    return layOutOnBeats(*positions, *beats, cut, position);
}

}  // namespace nuvorel
