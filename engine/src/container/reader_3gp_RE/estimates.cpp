// How long and how large a copy of a stretch of a file would be.
#include "container/failure.h"
#include "container/reader_3gp_RE/seeks.h"
#include "nuvorel/reader_3gp_RE.h"

using namespace nuvorel::container;
using nuvorel::saturate;

namespace {

/// What a file has besides its frames and their table entries.
constexpr uint32_t kFileOverhead = 1580;

struct Cost {
    uint64_t bytes;
    uint32_t milliseconds;
};

/// The frames of a track from where it stands, each with what it adds to a copy. A missing track has none.
class FrameCosts {
public:
    explicit FrameCosts(std::optional<VideoTrack>& video) : track_(video ? &*video : nullptr), overhead_(16) {}
    explicit FrameCosts(std::optional<AudioTrack>& audio) : track_(audio ? &*audio : nullptr), overhead_(0) {
        if (track_ == nullptr) return;
        if (!track_->frames.hasConstantSize()) overhead_ += 4;
        if (track_->frames.runs().count() >= 2) overhead_ += 12;
    }

    /// @return nothing once the frames are used up, or the tables are.
    std::optional<Cost> next() {
        const Frame* frame = track_ != nullptr ? track_->frames.current() : nullptr;
        if (frame == nullptr) {
            tablesEnded_ = track_ != nullptr && !track_->frames.atEnd();
            return std::nullopt;
        }
        const float unit = 1000.0F / static_cast<float>(track_->timeScale);
        const Cost cost{uint64_t{frame->size} + overhead_,
                        saturate<uint32_t>(static_cast<float>(frame->duration) * unit)};
        track_->frames.advance();
        return cost;
    }

    /// Whether a frame was asked for that the tables do not describe.
    bool tablesEnded() const { return tablesEnded_; }

private:
    Track* track_;
    uint32_t overhead_;
    bool tablesEnded_ = false;
};

/// @return the milliseconds of the frames that fit into `budget` bytes.
uint64_t lengthWithin(uint64_t budget, FrameCosts& video, FrameCosts& audio) {
    uint64_t bytes = kFileOverhead;
    uint64_t length = 0;
    const auto spend = [&](const std::optional<Cost>& cost) { return cost && (bytes += cost->bytes) <= budget; };

    for (auto picture = video.next(); spend(picture); picture = video.next()) {
        length += picture->milliseconds;
        for (uint64_t covered = 0; covered < picture->milliseconds;) {
            const auto sound = audio.next();
            if (!spend(sound)) break;
            covered += sound->milliseconds;
        }
    }
    // Audio that has no video beside it.
    for (auto sound = audio.next(); spend(sound); sound = audio.next()) length += sound->milliseconds;
    return length;
}

/// @return the sum of the frames that together last less than `length`.
Cost costOfStretch(uint32_t length, FrameCosts& frames) {
    Cost sum{0, 0};
    for (auto cost = frames.next(); cost && cost->milliseconds < length - sum.milliseconds; cost = frames.next()) {
        sum = {sum.bytes + cost->bytes, sum.milliseconds + cost->milliseconds};
    }
    return sum;
}

/// Opens a file of its own at `start`, and has `estimate(video, audio, hasVideo)` go through the frames from there.
template <class Estimate>
bool estimateFrom(const char* path, uint32_t start, bool previousSync, uint32_t& outStart, Estimate estimate) {
    const auto movie = openMovie(path, Purpose::kEstimating);
    const auto reached = movie ? seekMovie(*movie, start, previousSync, Purpose::kEstimating) : std::nullopt;
    if (!reached) return false;
    outStart = *reached;
    FrameCosts video(movie->video);
    FrameCosts audio(movie->audio);
    estimate(video, audio, movie->video.has_value());
    return !video.tablesEnded() && !audio.tablesEnded();
}

}  // namespace

uint32_t get_file_time_estimate(const char* path, uint32_t start, int32_t budget, uint32_t previousSync,
                                uint32_t* outStart, uint32_t* outEnd) {
    if (outStart == nullptr || outEnd == nullptr) return 0;
    *outStart = *outEnd = 0;
    if (path == nullptr || start > INT32_MAX || budget < 1) {
        return fail("reader_3gp_RE:  get_file_time_estimate invalid params\n");
    }
    return estimateFrom(path, start, previousSync != 0, *outStart, [&](FrameCosts& video, FrameCosts& audio, bool) {
        *outEnd = saturate<uint32_t>(*outStart + lengthWithin(budget, video, audio));
    });
}

uint32_t get_file_size_estimate(const char* path, uint32_t start, int32_t end, uint32_t previousSync,
                                uint32_t* outStart, uint32_t* outEnd, uint32_t* outSize) {
    if (outStart == nullptr || outEnd == nullptr || outSize == nullptr) return 0;
    *outStart = *outEnd = *outSize = 0;
    if (path == nullptr || start > INT32_MAX || end < 1) return 0;
    if (static_cast<uint32_t>(end) <= start) {
        return fail("reader_3gp_RE:  get_file_time_estimate invalid timeDuration\n");
    }

    *outSize = kFileOverhead;
    const auto estimate = [&](FrameCosts& video, FrameCosts& audio, bool hasVideo) {
        const Cost pictures = costOfStretch(end - start, video);
        const Cost sound = costOfStretch(end - start, audio);
        *outEnd = saturate<uint32_t>(static_cast<double>(*outStart) + (hasVideo ? pictures : sound).milliseconds);
        *outSize = saturate<uint32_t>(kFileOverhead + pictures.bytes + sound.bytes);
    };
    return estimateFrom(path, start, previousSync != 0, *outStart, estimate);
}
