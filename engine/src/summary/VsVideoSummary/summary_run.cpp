/*
 * Builds the summary's list of chunks from the registered clips. planShares first divides the
 * duration among videos and stills, then the music's beats are laid over the same duration, and
 * summarize walks the clips in order and appends nodes. totalSummaryDuration links the steps: it
 * grows with each counted node and tells the next video where it enters the time line of the
 * beats.
 */
#include "summary/VsVideoSummary/summary_run.h"

#include "summary/VsVideoSummary/beat_cuts.h"
#include "summary/storyboards.h"

namespace nuvorel {
namespace {

uint32_t totalLength(const HeapVector<Share>& shares) {
    uint32_t total = 0;
    for (const Share& share : shares) total = addTimes(total, share.length);
    return total;
}

/// Stills get a second each and videos the rest, as long as the videos can fill that and get more than a second each.
TimeSplit splitDuration(uint32_t duration, TimeSplit inputs, int64_t videoCount, int64_t imageCount) {
    if (inputs.videos == 0) return {.videos = 0, .images = duration};
    if (inputs.images == 0) return {.videos = duration, .images = 0};

    // With 30000 for four stills and one video, 26000 remain. A video of 60000 gets them and the
    // stills 4000; a video of 10000 is used in full and the stills get 20000. With a duration of
    // 5000 only 1000 remain, not more than a second for the video, so the proportional split
    // stands.
    const int64_t rest = duration - kSecond * imageCount;
    TimeSplit split = splitInProportion(duration, inputs);
    if (rest > inputs.videos) {
        split = {.videos = inputs.videos, .images = duration - inputs.videos};
    } else if (rest > kSecond * videoCount) {
        split = {.videos = rest, .images = duration - rest};
    }
    return dropSlivers(split, inputs.videos);
}

VSError resultOf(const VsVideoSummaryList* appended) {
    return appended != nullptr ? kSuccess : kInvalidHandle;
}

}  // namespace

// end_ points at the empty link that ends the list, so new nodes go behind those already in
// `summary`.
SummaryRun::SummaryRun(Summarizer_info& run, VsVideoSummaryInfo& summary)
    : run_(run), summary_(summary), end_(&summary.first) {
    while (*end_ != nullptr) end_ = &(*end_)->next;
}

VSError SummaryRun::summarize() {
    if (!planShares()) return kOutOfMemory;
    std::optional<FrameParams> beats = mergeBeats(run_.music, run_.duration);
    if (!beats) return kOutOfMemory;
    beats_ = std::move(*beats);

    size_t videos = 0;
    size_t images = 0;
    for (Input& input : run_.clips) {
        if (run_.stop.isPending()) {
            printf_vs("VideoSummary: Stop event occured. startVideoSummarizer cancelled");
            return kStopped;
        }
        const VsSumVideoMediaInfo& info = input.info;
        // The counters follow the order in which planShares filled the two lists. They advance
        // here, before a clip without a share is skipped, so later clips still meet their own
        // share. Other element types have none and are shown from start to end.
        const Share* share = info.ElementType == kVideoElement   ? &videos_[videos++]
                             : info.ElementType == kImageElement ? &images_[images++]
                                                                 : nullptr;
        if (share != nullptr && share->duration == 0) continue;

        printf_vs("VideoSummary: Input to VideoSummary - %s \n", input.path);
        const TimeRange range{info.Start_time,
                              share != nullptr ? addTimes(info.Start_time, share->duration) : info.End_time};
        const VSError result =
            info.ElementType == kVideoElement ? appendVideo(input, *share) : resultOf(appendCounted(input, range));
        if (result != kSuccess) return result;
    }
    return kSuccess;
}

bool SummaryRun::planShares() {
    for (const Input& input : run_.clips) {
        const Share share{rangeOf(input.info).length()};
        if (input.info.ElementType == kVideoElement && !videos_.append(share)) return false;
        if (input.info.ElementType == kImageElement && !images_.append(share)) return false;
    }
    const auto videoCount = static_cast<uint32_t>(videos_.size());
    const auto imageCount = static_cast<uint32_t>(images_.size());
    const TimeSplit inputs{.videos = totalLength(videos_), .images = totalLength(images_)};
    const TimeSplit split = splitDuration(run_.duration, inputs, videoCount, imageCount);
    logSplit(printf_vs, inputs, split, run_.duration);
    printf_vs("VideoSummary: face_exp_weight %d, img_element_no_narr %d, img_element %d", run_.faceExposure, imageCount,
              imageCount);

    // The shares have to be dealt out before limitPieces runs, as it takes the videos' shares and
    // the result for the stills. limited_ then goes into the Cut of each video.
    shareAmongVideos(kClassDialect, videos_.span(), saturate<uint32_t>(split.videos));
    const uint32_t shown =
        imageCount == 0 ? 0 : shareAmongImages(printf_vs, images_.span(), saturate<uint32_t>(split.images), imageCount);
    limited_ = limitPieces(printf_vs, videos_.span(), shown);
    return true;
}

VSError SummaryRun::appendVideo(Input& video, const Share& share) {
    printf_vs("VideoSummary: hist_threshold = %d \n", 0);
    const Cut cut = Cut::of(rangeOf(video.info), share, limited_);
    // The current total is the video's position among the beats, so clips must be appended in
    // summary order.
    std::optional<Chunks> chunks =
        beats_.empty() ? cutPlainly(video.findings, cut)
                       : cutToBeats(video.findings, cut, run_.faceExposure, beats_, summary_.totalSummaryDuration);
    if (!chunks) return kOutOfMemory;
    // When no position was found, the whole clip range is appended without adding to the total.
    if (chunks->empty()) return resultOf(vs_vid_init_new_element_node(video, cut.clip));

    // Needed for both ways of cutting; cutToBeats in particular returns chunks that may still
    // collide.
    fitChunks(chunks->span(), cut.clip);
    for (const Chunk& chunk : *chunks) {
        VsVideoSummaryList* node = appendCounted(video, chunk.range());
        if (node == nullptr) return kInvalidHandle;
        node->score = chunk.score;
        // The node gets its own copy of the path, which freeVideoSummaryInfo releases. It is
        // already linked by now, so after a failed copy it stays in the list and is freed with it.
        node->pcInpFileName = copyPath(video.path);
        if (node->pcInpFileName == nullptr) {
            printf_vs("VideoSummary: error: Memory not allocated.\n");
            return kInvalidHandle;
        }
    }
    return kSuccess;
}

// Uses the count and gap that Cut::of set, whereas cutToBeats replaces them.
std::optional<Chunks> SummaryRun::cutPlainly(ClipScores& scores, const Cut& cut) const {
    printf_vs("VideoSummary: sub_vid_cnt %d", cut.count);
    std::optional<FrameParams> positions = selectPositions(kClassDialect, scores, cut, run_.faceExposure);
    if (!positions) return std::nullopt;
    makeRoomForShare(kClassDialect, *positions, cut);
    return layOutChunks(printf_vs, *positions, cut);
}

VsVideoSummaryList* SummaryRun::vs_vid_init_new_element_node(const Input& input, TimeRange range) {
    VsVideoSummaryList* node = allocateZeroed<VsVideoSummaryList>().release();
    if (node == nullptr) {
        printf_vs("VideoSummary: vs_vid_init_new_element_node  fail ");
        return nullptr;
    }
    node->ElementType = input.info.ElementType;
    node->Start_time = range.start;
    node->End_time = range.end;
    node->transgroupID = input.info.transgroupID;
    // Fills the empty link and moves end_ to the new node's own, which is null because the node
    // was allocated zeroed.
    return *std::exchange(end_, &node->next) = node;
}

// The total grows only once the node exists, so a failed allocation leaves it unchanged.
VsVideoSummaryList* SummaryRun::appendCounted(const Input& input, TimeRange range) {
    VsVideoSummaryList* node = vs_vid_init_new_element_node(input, range);
    if (node != nullptr) summary_.totalSummaryDuration = addTimes(summary_.totalSummaryDuration, range.length());
    return node;
}

}  // namespace nuvorel
