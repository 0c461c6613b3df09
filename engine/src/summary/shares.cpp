/*
 * Decides how long the summary is and splits its time, first between videos and images, then among
 * the single items. In a Share, duration is what the item gets, and settled keeps it out of
 * further sharing. shareAmongVideos sets durations, has redistribute cap them at the videos'
 * lengths and derives chunk counts; limitPieces works on those counts and so must come after it.
 * Divisions round down, so a little time may stay unassigned.
 */
#include "summary/shares.h"

#include <algorithm>
#include <cmath>

#include "summary/times.h"

namespace nuvorel {
namespace {

/// Anything shorter is not worth a cut.
constexpr uint32_t kShortestShare = 875;
constexpr uint64_t kMostPieces = 64;

/// How many can have a second of `total`; one always can.
size_t placesIn(uint32_t total) {
    return std::max(1U, total / kSecond);
}

/// Shares `total` among videos spread evenly over the list, and among more of them while those are too short to fill
/// it. Videos below a second are preferred when there are enough. The others are settled with nothing.
void shareAmongSome(Logger log, std::span<Share> videos, uint32_t total) {
    const auto isShort = [](const Share& video) { return video.length < kSecond; };
    const size_t places = placesIn(total);
    const auto shortCount = static_cast<size_t>(std::count_if(videos.begin(), videos.end(), isShort));
    const bool shortOnly = shortCount >= places;
    // With 10 videos and 3 places the stride is 3, which makes positions 0, 3, 6 and 9 candidates.
    // The fourth is picked only if the first three are too short to fill total.
    const size_t stride = (shortOnly ? shortCount : videos.size()) / places;

    size_t picks = 0;
    uint64_t pickedLength = 0;
    const auto pickIfWanted = [&](Share& video) {
        // Here settled means not picked. Once there are enough picks, more are added only while
        // their lengths fall short of total.
        if (!video.settled || (picks >= places && pickedLength >= total)) return;
        video.settled = false;
        pickedLength += video.length;
        ++picks;
    };
    for (size_t position = 0; Share & video : videos) {
        video.settled = true;
        // The position advances only on candidates, so with shortOnly the stride counts short
        // videos alone. The first candidate is always picked, which keeps picks above 0 for the
        // division below.
        if ((!shortOnly || isShort(video)) && position++ % stride == 0) pickIfWanted(video);
    }
    // Goes over the whole list again, longer videos included, in case the evenly spread picks
    // cannot fill total.
    std::for_each(videos.begin(), videos.end(), pickIfWanted);

    for (int index = 0; Share & video : videos) {
        if (!video.settled) video.duration = total / picks;
        log("VideoSummary: \t%d outVidElmDurList[%d] - %d", shortOnly ? 2 : 3, index++, video.duration);
    }
}

uint64_t chunkTotal(std::span<const Share> videos) {
    uint64_t total = 0;
    for (const Share& video : videos) total += video.chunkCount;
    return total;
}

}  // namespace

uint32_t optimalLength(Logger log, uint32_t total) {
    constexpr uint32_t kHalvedFrom = 10'000;
    constexpr uint32_t kLogarithmicFrom = 40'000;
    constexpr double kSecondsPerDecade = 16;

    const uint32_t seconds = total / kSecond;
    // A total of 9000 is kept, 30000 becomes 15000, and 100 seconds give log10(100) * 16 = 32
    // seconds.
    const uint32_t length = total < kHalvedFrom ? total
                            : total < kLogarithmicFrom
                                ? total / 2
                                : saturate<uint32_t>(std::log10(seconds) * kSecondsPerDecade * kSecond);
    log("VideoSummary: Video_Summarizer optimal summary duration - %d\n", length);
    return length;
}

TimeSplit splitInProportion(uint32_t duration, TimeSplit weights) {
    // The weights must not both be 0. A duration of 12000 with weights of 30000 for videos and
    // 10000 for images gives images 3000; videos get the rest, so the parts add up exactly.
    const auto images = static_cast<int64_t>(uint64_t{duration} * static_cast<uint64_t>(weights.images) /
                                             static_cast<uint64_t>(weights.images + weights.videos));
    return {.videos = duration - images, .images = images};
}

TimeSplit dropSlivers(TimeSplit split, int64_t videoTotal) {
    const int64_t whole = split.videos + split.images;
    // Images with less than a second give it to the videos, provided these have more material than
    // the whole summary needs. Failing that, videos with less than a second give way to the
    // images, if those have time at all.
    if (split.images < kSecond && whole < videoTotal) return {.videos = whole, .images = 0};
    if (split.images != 0 && split.videos < kSecond) return {.videos = 0, .images = whole};
    return split;
}

void logSplit(Logger log, TimeSplit inputs, TimeSplit split, uint32_t duration) {
    // The log format takes plain ints, so the 64-bit times are narrowed first.
    const auto shown = saturate<int32_t, int64_t>;
    log("VideoSummary: Total durations of inputs: image - %d, Video - %d\n", shown(inputs.images),
        shown(inputs.videos));
    log("VideoSummary: Total Input Duration - %d\n", shown(inputs.images + inputs.videos));
    log("VideoSummary: Total durations of Outputs: image  - %d, Video - %d, Output summary duration expected- %d\n",
        shown(split.images), shown(split.videos), duration);
}

void shareAmongVideos(const Dialect& dialect, std::span<Share> videos, uint32_t total) {
    if (videos.empty()) return;
    if (const auto each = static_cast<uint32_t>(total / videos.size()); each >= kShortestShare) {
        for (Share& video : videos) video.duration = each;
    } else {
        shareAmongSome(dialect.log, videos, total);
    }
    // Nothing is spare yet, but equal durations may exceed short videos; this call caps them and
    // hands the excess to the others.
    redistribute(videos, 0);

    for (int index = 0; Share & video : videos) {
        // Videos without time get no chunk count here, and limitPieces passes over counts of 0.
        if (video.duration != 0) {
            video.chunkCount = std::max(1U, video.duration / kChunkLength);
            dialect.log("VideoSummary: %s->all_vid_elm_dur[%d] %d", dialect.instanceName, index, video.duration);
            dialect.log("VideoSummary: %s->all_vid_sub_elm_cnt[%d] %d", dialect.instanceName, index, video.chunkCount);
        }
        ++index;
    }
}

uint32_t shareAmongImages(Logger log, std::span<Share> images, uint32_t total, uint32_t claimants) {
    if (const uint32_t each = total / claimants; each >= kShortestShare) {
        log("VideoSummary: img_elm_dur %d", each);
        for (Share& image : images) image.duration = each;
        return images.size();
    }
    const size_t places = placesIn(total);
    // With 10 images and 3 places, images 0, 3 and 6 get a third of total each. Here claimants
    // must not be 0, as the first division uses it.
    const size_t stride = images.size() / places;
    for (size_t place = 0; place < places; ++place) images[place * stride].duration = total / places;
    return places;
}

void redistribute(std::span<Share> shares, uint64_t spare) {
    const auto isOpen = [](const Share& share) { return !share.settled; };
    // A pass that leaves no excess has settled none, and is the last.
    do {
        const auto open = static_cast<uint64_t>(std::count_if(shares.begin(), shares.end(), isOpen));
        // With all shares settled, whatever is still spare has no taker and is dropped.
        if (open == 0) return;
        const uint64_t extra = std::exchange(spare, 0) / open;
        for (Share& share : shares) {
            if (share.settled) continue;
            // Three shares of 3000 with lengths of 1000, 5000 and 9000: the first pass settles the
            // first at 1000 and frees 2000, the second raises the others to 4000 each.
            const uint64_t offered = share.duration + (share.duration < share.length ? extra : 0);
            share.settled = offered > share.length;
            share.duration = static_cast<uint32_t>(std::min<uint64_t>(offered, share.length));
            spare += offered - share.duration;
        }
    } while (spare != 0);
}

bool limitPieces(Logger log, std::span<Share> videos, uint32_t imageCount) {
    const uint64_t planned = chunkTotal(videos);
    if (planned + imageCount <= kMostPieces) return false;

    // More than 64 images leave a budget of 0, yet a video that had chunks keeps one. Only counts
    // shrink; the durations stay, so the remaining chunks have more time to cover.
    const uint64_t budget = kMostPieces - std::min<uint64_t>(imageCount, kMostPieces);
    for (int index = 0; Share & video : videos) {
        if (video.chunkCount != 0) {
            video.chunkCount = static_cast<uint32_t>(std::max<uint64_t>(1, video.chunkCount * budget / planned));
            log("VideoSummary: After reducing element count - all_vid_sub_elm_cnt[%d] %d", index, video.chunkCount);
        }
        ++index;
    }
    uint64_t total = chunkTotal(videos);
    for (int index = 0; Share & video : videos) {
        // Raising counts to 1 can overshoot the budget. With 4 images and counts of 118, 1 and 1,
        // the budget is 60 and scaling gives 59, 1 and 1; taking one from the first makes 60. A
        // video loses at most one chunk here, and not its last.
        if (total > budget && video.chunkCount > 1) {
            --video.chunkCount;
            --total;
            log("VideoSummary: After reducing element count 1 all_vid_sub_elm_cnt[%d] %d", index, video.chunkCount);
        }
        ++index;
    }
    return true;
}

}  // namespace nuvorel
