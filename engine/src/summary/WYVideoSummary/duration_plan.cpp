/*
 * Divides the requested length among the items of a storyboard. Each item is first measured with
 * and without its narrated parts, and the totals for videos and stills decide how much either kind
 * gets. That time is then shared out within each kind, and the shares are copied back to the
 * items. Shares are stored by kind in item order, and the later steps find them again by counting,
 * so they must not be reordered in between.
 */
#include "summary/WYVideoSummary/duration_plan.h"

#include "summary/linked.h"

namespace nuvorel {
namespace {

/// Videos may fall short of a second each by this much in all before the stills have to yield.
constexpr int64_t kVideoShortfall = 50;

}  // namespace

// Narrated time is taken off first where it fits: of 30000 with 12000 narrated, 18000 is left to
// divide, while a request of 10000 stays as it is.
std::optional<DurationPlan> DurationPlan::of(structTranscodeElement& input, uint32_t duration) {
    // Has to come first, because findNarratedParts compares the narrations with the storyboard
    // times written here.
    vs_update_input_element_list_for_narration(input.pVideoElements);
    DurationPlan plan;
    for (const sElement& item : Linked(input.pVideoElements)) {
        if (!plan.add(item, input.pTrack0_AEffectElements)) return std::nullopt;
    }
    // Narrations that fill the summary by themselves come on top of it.
    if (duration > plan.narratedTime_) duration -= plan.narratedTime_;
    printf_wy(
        "VideoSummary: After vs_update_input_element_list_for_narration narration_duration %d, summary generation "
        "duration %d",
        plan.narratedTime_, duration);

    const TimeSplit split = plan.split(duration);
    if (split.videos > plan.videos_.unnarrated && split.videos <= plan.videos_.withTransitions) {
        printf_wy("VideoSummary: Transition offset durations to be corrected in Video = %d\n",
                  saturate<int32_t>(split.videos - plan.videos_.unnarrated));
    }
    logSplit(printf_wy, {plan.videos_.unnarrated, plan.images_.unnarrated}, split, duration);

    shareAmongVideos(kProceduralDialect, plan.videos_.shares.span(), saturate<uint32_t>(split.videos));
    const uint32_t shown = plan.timeImages(saturate<uint32_t>(split.images));
    plan.limited_ = limitPieces(printf_wy, plan.videos_.shares.span(), shown);
    // Comes last because it copies the shares: a change made to them afterwards would not reach
    // the items.
    plan.handOutShares();
    return plan;
}

DurationPlan::Kind* DurationPlan::kindOf(const VsElementChunkInfo& element) {
    const uint32_t type = element.item->ElementType;
    return type == kVideoElement ? &videos_ : type == kImageElement ? &images_ : nullptr;
}

bool DurationPlan::add(const sElement& item, const sElement* narrations) {
    const uint32_t length = rangeOf(item).length();
    // Takes the count of parts before this item's own are appended. An index stays valid when the
    // list grows, which a pointer might not.
    VsElementChunkInfo element{&item, parts_.size(), 0, length, Share{0}};
    if (!findNarratedParts(item, narrations, parts_)) return false;
    element.partCount = parts_.size() - element.firstPart;
    for (const VsNarrationChunk& part : narratedParts(element)) {
        // Overlapping narrations are counted twice, so the subtraction stops at 0: parts of 3000
        // and 2500 in a clip of 5000 leave nothing unnarrated.
        element.unnarrated -= std::min(element.unnarrated, part.length());
        narratedTime_ = addTimes(narratedTime_, part.length());
    }
    if (Kind* kind = kindOf(element)) {
        kind->unnarrated = addTimes(kind->unnarrated, element.unnarrated);
        kind->withTransitions = addTimes(kind->withTransitions, uint64_t{element.unnarrated} + transitionTime(item));
        if (element.partCount == 0) ++kind->withoutNarration;
        if (!kind->shares.append({kind == &videos_ ? element.unnarrated : length})) return false;
    }
    return elements_.append(element);
}

/// Stills without narration get a second each and videos the rest, as long as the videos can fill that and get about a
/// second each.
TimeSplit DurationPlan::split(uint32_t duration) const {
    const int64_t videoTime = videos_.unnarrated;
    if (videoTime == 0) return {.videos = 0, .images = duration};
    if (images_.unnarrated == 0) return {.videos = duration, .images = 0};

    // Signed, because it can fall below zero: five stills without narration in a summary of three
    // seconds give minus two.
    const int64_t rest = duration - int64_t{kSecond} * images_.withoutNarration;
    const int64_t secondEach = int64_t{kSecond} * static_cast<uint32_t>(videos_.shares.size());
    TimeSplit split = splitInProportion(duration, {videos_.withTransitions, images_.withTransitions});
    // With 8 s of video, two stills and 20 s to fill, 18 s exceed the videos, which are used up,
    // and the stills get 12 s. With 60 s in three videos and four stills, the videos get 16 s and
    // the stills 4 s. With only 5 s to fill, 1 s would be left for three videos, so the
    // proportional split stands.
    if (rest > videoTime) {
        split = {.videos = videoTime, .images = duration - videoTime};
    } else if (secondEach < videoTime && rest >= secondEach - kVideoShortfall) {
        split = {.videos = rest, .images = duration - rest};
    }
    return dropSlivers(split, videoTime);
}

/// A narrated still lasts at least as long as its narration, and none longer than in the input.
/// @return how many stills got a share of `total` to begin with.
uint32_t DurationPlan::timeImages(uint32_t total) {
    const std::span<Share> shares = images_.shares.span();
    const uint32_t claimants = images_.withoutNarration;
    const uint32_t shown = claimants == 0 ? 0 : shareAmongImages(printf_wy, shares, total, claimants);

    // Without claimants nothing has been given out yet, so the whole total is there to lengthen
    // narrated stills.
    uint64_t spare = claimants == 0 ? total : 0;
    for (int index = 0; const VsElementChunkInfo& element : elements_) {
        if (kindOf(element) != &images_) continue;
        Share& share = shares[index];
        if (element.partCount != 0) {
            share.duration = share.length - element.unnarrated;
            share.settled = element.unnarrated == 0;
        } else if (share.duration > share.length) {
            // A still of 3000 that was given 4500 drops to 3000 and adds 1500 to the spare time.
            spare += std::exchange(share.duration, share.length) - share.length;
            share.settled = true;
        }
        // The index advances inside this call's arguments, so removing the log line would keep the
        // loop on the first share.
        printf_wy("VideoSummary: 2nd Image Elm initial dur in_all_img_elm_dur[%d] \t%d", index++, share.duration);
    }
    redistribute(shares, spare);
    return shown;
}

void DurationPlan::handOutShares() {
    size_t videos = 0;
    size_t images = 0;
    for (VsElementChunkInfo& element : elements_) {
        const Kind* kind = kindOf(element);
        if (kind == nullptr) continue;
        element.share = kind->shares[kind == &videos_ ? videos++ : images++];
        // Both conditions protect stretchNarratedParts, which needs at least one part and divides
        // by the unnarrated time. A still of 10000 with 6000 unnarrated and a share of 7000 has
        // its 4000 of narrated parts lengthened by 3000.
        if (kind == &images_ && element.partCount != 0 && element.unnarrated != 0) {
            const uint32_t narrated = element.share.length - element.unnarrated;
            stretchNarratedParts(parts_.span().subspan(element.firstPart, element.partCount), rangeOf(*element.item),
                                 element.unnarrated, element.share.duration - narrated);
        }
    }
}

}  // namespace nuvorel
