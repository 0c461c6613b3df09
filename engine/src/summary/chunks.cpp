/*
 * Turns one video's scores and share into the chunks cut from it. selectPositions picks start
 * times, makeRoomForShare may move the first to the clip's start, layOutChunks gives them lengths,
 * and fitChunks shifts them until they lie inside the clip. The later steps rely on the time order
 * that selectPositions leaves. An empty optional means that memory ran out, an empty list that
 * nothing was picked.
 */
#include "summary/chunks.h"

#include <algorithm>

namespace nuvorel {
namespace {

constexpr uint32_t kUsualGap = 6000;
/// Under the limit of pieces chunks grow longer, and the gap is their mean length and this.
constexpr uint32_t kLimitedGapMargin = 2000;

/// Lengthens the chunks by `missing` in all.
void spreadSpareTime(Logger log, Chunks& chunks, const Cut& cut, uint32_t missing) {
    // The space up to the next chunk, or to the clip's end for the last. Chunks not yet fitted may
    // overlap, which counts as no room.
    const auto roomBehind = [&](size_t index) {
        const int64_t next = index + 1 < chunks.size() ? chunks[index + 1].start : cut.clip.end;
        return saturate<uint32_t>(next - chunks[index].end());
    };
    uint32_t room = 0;
    for (size_t index = 0; index < chunks.size(); ++index) room = addTimes(room, roomBehind(index));

    const int rule = cut.limited ? 1 : 2;
    log("VideoSummary: %d all_vid_elm_dur = %d, add_sub_vid_cnt = %d", rule, cut.share,
        static_cast<int>(chunks.size()));
    log("VideoSummary: %d sub_offset_dur = %d, unused_time = %d", rule, missing, room);
    if (room == 0) return;
    for (size_t index = 0; index < chunks.size(); ++index) {
        // Lengthening a chunk changes only the room behind itself, so these figures still match
        // the sum in room. With 3000 missing, rooms of 2000 and 4000 earn 1000 and 2000.
        const uint32_t own = roomBehind(index);
        const auto added =
            saturate<uint32_t>(static_cast<float>(missing) * (static_cast<float>(own) / static_cast<float>(room)));
        log("VideoSummary: sub_elm_end_dur[%d] = %d, Duration added = %d", static_cast<int>(index), own, added);
        chunks[index].length += added;
    }
}

}  // namespace

Cut Cut::of(TimeRange clip, const Share& share, bool limited) {
    const uint32_t gap = limited ? addTimes(share.duration / share.chunkCount, kLimitedGapMargin) : kUsualGap;
    return {clip, share.duration, share.chunkCount, gap, limited};
}

std::optional<FrameParams> selectPositions(const Dialect& dialect, ClipScores& scores, const Cut& cut,
                                           uint32_t facePercent, std::optional<uint32_t> faceMark) {
    orderelements(scores.scenes, VsOrderMode::kBestFirst);
    orderelements(scores.faces, VsOrderMode::kBestFirst);
    // Any nonzero percentage allows at least one face: 10 percent of 5 chunks comes to 0 and is
    // raised to 1.
    const uint32_t faceQuota = facePercent == 0 ? 0 : std::max(1U, cut.count * facePercent / 100);
    dialect.log("VideoSummary: auto_mode_face_cnt = %d in_sub_vid_cnt %d", faceQuota, cut.count);

    FrameParams picks;
    const auto hasRoom = [&](uint32_t time) {
        return addTimes(time, cut.gap) < cut.clip.end && keepsDistance(time, picks.span(), cut.gap);
    };
    for (const VsFrameParam& face : scores.faces) {
        const bool wanted = picks.size() < faceQuota && hasRoom(face.frame_time);
        if (wanted && !picks.append({face.frame_time, faceMark.value_or(face.param)})) return std::nullopt;
    }
    for (const VsFrameParam& scene : scores.scenes) {
        // While nothing is picked, the best scene is taken whatever its score or room, so a video
        // with a scene entry gets a position. Further scenes must score above 0, so there may be
        // fewer picks than cut.count.
        const bool wanted =
            picks.size() < cut.count && (picks.empty() || (scene.param > 0 && hasRoom(scene.frame_time)));
        if (wanted && !picks.append(scene)) return std::nullopt;
    }
    orderelements(picks, VsOrderMode::kEarliestFirst);
    logParams(dialect.log, "param", picks);
    return picks;
}

void makeRoomForShare(const Dialect& dialect, FrameParams& positions, const Cut& cut) {
    if (positions.empty()) return;
    uint32_t& first = positions[0].frame_time;
    // In a clip from 0 to 20000 with a share of 12000, a first position of 9000 leaves 11000 and
    // is moved to 0.
    if (TimeRange{first, cut.clip.end}.length() >= cut.share) return;
    for (const uint32_t time : {first, cut.clip.start}) {
        dialect.log("VideoSummary: Element-end_time %d  ParHead-frame_time %d %s->all_vid_elm_dur %d", cut.clip.end,
                    time, dialect.instanceName, cut.share);
    }
    first = cut.clip.start;
}

std::optional<Chunks> layOutChunks(Logger log, const FrameParams& positions, const Cut& cut) {
    Chunks chunks;
    if (positions.empty()) return chunks;

    const auto found = static_cast<uint32_t>(positions.size());
    const uint32_t length = cut.limited ? std::min(kChunkLength, cut.share / found) : cut.share / cut.count;
    for (const VsFrameParam& position : positions) {
        if (!chunks.append({position.frame_time, length, position.param})) return std::nullopt;
    }
    if (cut.limited) {
        spreadSpareTime(log, chunks, cut, saturate<uint32_t>(cut.share - int64_t{kChunkLength} * found));
    } else if (found < cut.count) {
        // A share of 12000 meant for 4 chunks but with 3 positions gives lengths of 3000. They
        // cover 9000, and the other 3000 is spread.
        spreadSpareTime(log, chunks, cut, cut.share - static_cast<uint32_t>(uint64_t{cut.share} * found / cut.count));
    }
    return chunks;
}

// Needs the chunks in time order. The backward pass pulls each one left until it ends before its
// successor or the clip's end; the forward pass pushes right what now starts too early. In a clip
// from 0 to 10000, chunks of 5000 at 1000 and of 4000 at 4000 go to -1000 and 4000, then to 0 and
// 5000.
void fitChunks(std::span<Chunk> chunks, TimeRange clip) {
    int64_t limit = clip.end;
    for (auto chunk = chunks.rbegin(); chunk != chunks.rend(); ++chunk) {
        limit = chunk->start = std::min(chunk->start, limit - chunk->length);
    }
    limit = clip.start;
    for (Chunk& chunk : chunks) {
        chunk.start = std::max(chunk.start, limit);
        // Only rounding can make the chunks longer than the clip.
        chunk.length = std::min(chunk.length, clip.end - chunk.start);
        limit = chunk.end();
    }
}

}  // namespace nuvorel
