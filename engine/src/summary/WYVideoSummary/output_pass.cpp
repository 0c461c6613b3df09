/*
 * Turns the finished plan into the pieces of the output storyboard, item by item in input order. A
 * still is cut to its share. A video gives only its narrated parts, goes in whole, or is decoded
 * and scored so that the best stretches can be chosen, whichever its share calls for. Items of
 * other kinds pass through as bare entries. The first result other than success ends the pass and
 * is returned, and pieces already appended stay in the storyboard for the caller to discard.
 */
#include "summary/WYVideoSummary/output_pass.h"

#include <algorithm>

#include "nuvorel/result_codes.h"
#include "services/text.h"
#include "summary/WYVideoSummary/clip_analysis.h"
#include "summary/chunks.h"

namespace nuvorel {
namespace {

/// A narrated clip with less than this besides, and a share below kNegligibleShare, gives only its narrated parts.
constexpr uint32_t kShortRemainder = 10'000;
constexpr uint32_t kNegligibleShare = 50;

/// A clip is taken whole when it exceeds its share by no more than this for each narrated part.
constexpr uint64_t kSlackPerPart = 10;

constexpr uint32_t kChosenByFace = UINT32_MAX;

/// @return an item with only the kind, flags and group of `source`.
sElement vs_vid_init_new_element_node(const sElement& source) {
    // Zeroed first, so the file name and edit list are null until a caller fills them in.
    sElement bare{};
    bare.ElementType = source.ElementType;
    bare.MergeFullFile = source.MergeFullFile;
    bare.aud_vid_strip = source.aud_vid_strip;
    bare.split_replace_seq = source.split_replace_seq;
    bare.transgroupID = source.transgroupID;
    return bare;
}

std::optional<HeapVector<TimeRange>> chooseSubClips(ClipScores& scores, const Cut& cut, uint32_t facePercent,
                                                    std::span<const VsNarrationChunk> narrated) {
    printf_wy("VideoSummary: sub_vid_cnt %d", cut.count);
    // Comes before the selection, so that positions are not chosen where a narration already puts
    // the clip into the summary.
    dropNarratedScores(scores, narrated, cut.gap);
    std::optional<FrameParams> positions = selectPositions(kProceduralDialect, scores, cut, facePercent, kChosenByFace);
    if (!positions) return std::nullopt;
    if (narrated.empty()) makeRoomForShare(kProceduralDialect, *positions, cut);

    std::optional<Chunks> chunks = layOutChunks(printf_wy, *positions, cut);
    // Without any chunk the clip would lose its share, so it gives one piece of that length from
    // its start.
    if (!chunks || (chunks->empty() && !chunks->append({cut.clip.start, cut.share, 0}))) return std::nullopt;
    return fitAroundNarration(chunks->span(), cut.clip, narrated);
}

struct Piece {
    TimeRange range;
    bool narrated;
};

bool appendPieces(HeapVector<Piece>& pieces, std::span<const TimeRange> ranges, bool narrated) {
    // Stops at the first failed append; an empty list of ranges counts as success.
    return std::all_of(ranges.begin(), ranges.end(), [&](TimeRange range) { return pieces.append({range, narrated}); });
}

}  // namespace

uint32_t OutputPass::appendAll() {
    for (const VsElementChunkInfo& element : plan_.elements()) {
        // Stills and whole videos are not checked for a stop anywhere else; the analysis of a clip
        // polls for itself.
        if (settings_.stopRequested()) return kStopped;
        const sElement& item = *element.item;
        const bool isImage = item.ElementType == kImageElement;
        const bool isVideo = item.ElementType == kVideoElement;
        // A narrated video goes on even with a share of 0, because its narrated parts are not
        // counted in the share.
        if (element.share.duration == 0 && (isImage || (isVideo && element.partCount == 0))) continue;

        printf_wy("VideoSummary: Input to VideoSummary - %s \n", printable(item.pcInpFileName));
        // Other kinds get an empty time range and keep their place among the pieces.
        const uint32_t result = isImage   ? appendImage(element)
                                : isVideo ? appendVideo(element)
                                          : append(vs_vid_init_new_element_node(item), {0, 0}, vs_copy_video_edit_list);
        if (result != kSuccess) return result;
    }
    return kSuccess;
}

uint32_t OutputPass::appendImage(const VsElementChunkInfo& element) {
    const sElement& item = *element.item;
    if (element.partCount == 0) {
        return append(item, {item.Start_time, item.Start_time + element.share.duration}, vs_copy_image_edit_list);
    }
    // The plan has already lengthened these parts to fill the still's share, so the silence
    // between them is not added.
    for (const VsNarrationChunk& part : plan_.narratedParts(element)) {
        printf_wy("VideoSummary: pchunkHead->start_time  %d, end_time %d", part.start, part.end);
        if (const uint32_t result = append(item, part, vs_copy_image_edit_list); result != kSuccess) return result;
    }
    return kSuccess;
}

uint32_t OutputPass::appendVideo(const VsElementChunkInfo& element) {
    const sElement& item = *element.item;
    const uint32_t share = element.share.duration;
    // With a share of 30, a narrated clip with 8000 unnarrated gives only its narrated parts,
    // while one with 20000 goes on to be analysed.
    if (element.partCount != 0 && (share == 0 || (share < kNegligibleShare && element.unnarrated < kShortRemainder))) {
        for (const VsNarrationChunk& part : plan_.narratedParts(element)) {
            printf_wy("VideoSummary: Adding chunk duration %d to %d", part.start, part.end);
            if (const uint32_t result = append(item, part, vs_copy_video_edit_list); result != kSuccess) return result;
        }
        return kSuccess;
    }
    // The clip goes in as a single piece, narrated parts included. With three parts, a share of
    // 4980 is enough for 5000 unnarrated, since the slack is 30; without narration the slack is
    // 10.
    if (share + kSlackPerPart * std::max<size_t>(1, element.partCount) >= element.unnarrated) {
        printf_wy("VideoSummary: Adding entire video %d to %d", item.Start_time, item.End_time);
        return append(item, rangeOf(item), vs_copy_video_edit_list);
    }

    ClipScores scores;
    // Reached only when a real choice is needed, since this decodes the clip.
    const uint32_t result = vs_vid_get_video_param(settings_, item, share, plan_.videoTime(), scores);
    if (result == kSuccess) return appendChoice(element, scores);
    printf_wy("VideoSummary: Failed inside vs_vid_get_video_param ret_val = %d", result);
    return result;
}

// Chosen and narrated ranges are gathered in one list and sorted, because each group is built
// separately and the output has to follow the clip's time.
uint32_t OutputPass::appendChoice(const VsElementChunkInfo& element, ClipScores& scores) {
    const sElement& item = *element.item;
    const std::span<const VsNarrationChunk> narrated = plan_.narratedParts(element);
    const auto chosen = chooseSubClips(scores, Cut::of(rangeOf(item), element.share, plan_.limited()),
                                       settings_.facePercent(), narrated);
    HeapVector<Piece> pieces;
    if (!chosen || !appendPieces(pieces, chosen->span(), false) || !appendPieces(pieces, narrated, true)) {
        printf_wy("VideoSummary: before add_sub_element failed: Memory not allocated.\n");
        return kInvalidHandle;
    }
    // Stable, so a chosen piece stays ahead of a narrated one that starts at the same time.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.range.start < b.range.start; });

    // The pieces of an analysed clip carry its file and edit list, but not its companion audio or further values.
    sElement source = vs_vid_init_new_element_node(item);
    source.pcInpFileName = item.pcInpFileName;
    source.psEditList = item.psEditList;
    for (const Piece& piece : pieces) {
        const uint32_t result =
            append(source, piece.range, piece.narrated ? vs_copy_video_edit_list : vs_copy_image_edit_list);
        if (result != kSuccess) return result;
    }
    return kSuccess;
}

// Gives a failed append the same code that the analysis returns when memory is exhausted, so
// callers handle both alike.
uint32_t OutputPass::append(const sElement& source, TimeRange range, EditListCopier copyEditList) {
    if (builder_.append(source, range, copyEditList)) return kSuccess;
    printf_wy("VideoSummary: memory not allocated for Element 1 ");
    printf_wy("VideoSummary: vs_vid_init_new_element_node  fail ");
    return kInvalidHandle;
}

}  // namespace nuvorel
