#include "summary/WYVideoSummary/clip_analysis.h"

#include <optional>

#include "summary/analysis_frame.h"
#include "summary/face_detection.h"
#include "summary/face_workers.h"
#include "summary/stopwatch.h"
#include "summary/times.h"
#include "tracks/track_owner.h"

namespace nuvorel {
namespace {

/// With more video than this in the run, long clips are searched for faces sparsely.
constexpr uint32_t kMuchVideo = 1'800'000;

/// A sync frame serves as the next sample when it is at least this far from the last.
constexpr uint32_t kLeastSampleDistance = 700;

/// A blank first frame is passed over unless the clip is less than this much longer than its share.
constexpr uint32_t kLittleChoice = 12'000;

/// What the face workers are told.
struct FaceSearch {
    AnalysisSize size;
    bool wanted;
};

void* vs_vid_thread_face_detection(void* argument) {
    auto& slot = *static_cast<VsWorkerSlot*>(argument);
    const auto& search = *static_cast<const FaceSearch*>(slot.context);
    printf_wy("VideoSummary: Started Face Detection Thread = %d", slot.index);
    VsFaceFinderHandle* finder = nullptr;
    if (tolv_vs_fd_initialize(search.size.width, search.size.height, kFaceLimit, &finder) != kSuccess) {
        printf_wy("VideoSummary: Thread Facedet- tolv_vs_fd_initialize fail ");
    }
    for (; slot.awaitFrame(); slot.acknowledge()) {
        if (!search.wanted || finder == nullptr) continue;
        if (!vs_vid_cal_face_detect_params(slot.faces, slot.frame.data(), slot.frameTime, *finder)) {
            slot.outOfMemory = true;
        }
    }
    tolv_vs_fd_destroy(&finder);
    printf_wy("VideoSummary: exiting Face detection thread %d", slot.index);
    return nullptr;
}

/// The video's frames, about a second apart.
class Sampler {
public:
    bool open(const char* path) {
        track_.reset(iKrTrack::getVideoTrackObject());
        if (!track_) {
            printf_wy("VideoSummary:: ERROR in Creating the VideotraceObject ");
            return false;
        }
        if (path == nullptr || track_->init(path) != kSuccess) {
            printf_wy("VideoSummary: CODEC Intialisation is failed ");
            return false;
        }
        return describe();
    }

    const KrVideoMediaInfo& info() const { return info_; }
    /// Of the last sample.
    uint32_t time() const { return time_; }

    /// Converts the first frame at or after `start` into `out`, and on later calls the next sample.
    /// @return what the track answered; 18 also when the conversion fails.
    uint32_t next(uint32_t start, AnalysisSize size, uint8_t* out) {
        LentFrame frame(*track_);
        const uint32_t result = std::exchange(first_, false) ? decodeFirst(frame, start) : decodeLater(frame);
        if (result != kSuccess) return result;
        time_ = frame.time();
        return convertForAnalysis(*track_, info_, frame.data(), size, out) ? kSuccess : kDecodeFailed;
    }

private:
    struct Seek {
        SeekMode mode;
        uint32_t time;
    };

    bool describe() {
        if (track_->getVideoInfo(&info_) == kSuccess) return true;
        printf_wy("VideoSummary: Failed in getting the video information");
        return false;
    }

    uint32_t decodeFirst(LentFrame& frame, uint32_t start) {
        printf_wy("VideoSummary:: Decoding the 1st code");
        return decode(frame, Seek{EXACT_FRAME, start});
    }

    /// The sync frame at or before the target when it lies far enough beyond the last sample, else the first frame
    /// at or after the target. When that sync frame is not after the last sample, the decoder already stands between
    /// the two, and the frames up to the target are the same whether it goes on or decodes them again from there.
    uint32_t decodeLater(LentFrame& frame) {
        const uint32_t target = addTimes(time_, kSecond);
        const bool onward = !syncFrameFollowsLastSample(target);
        uint32_t result = decode(frame, onward ? std::nullopt : std::optional(Seek{SEEK_PREVIOUS_SYNC, target}));
        if (!onward && frame.time() >= addTimes(time_, kLeastSampleDistance)) return result;
        while (result == kSuccess && frame.time() < target) result = decode(frame, std::nullopt);
        if (result == kEndOfStream) printf_wy("VideoSummary :: No more frames in video");
        return result;
    }

    /// Also when the track cannot tell where its sync frames are.
    bool syncFrameFollowsLastSample(uint32_t target) {
        uint32_t sync = target;
        return track_->getPreviousIFrameTimeStamp(&sync) != kSuccess || sync > time_;
    }

    /// A change of format uses the seek up, so it is armed again.
    uint32_t decode(LentFrame& frame, std::optional<Seek> seek) {
        while (true) {
            if (seek && track_->setSeekMode(seek->mode, seek->time) != kSuccess) {
                printf_wy("VideoSummary:: setSeekMode failed for time %d", seek->time);
            }
            const uint32_t result = frame.decode();
            if (result != kSuccess) printf_wy("VideoSummary:: decodeAFrame ret = %d", result);
            if (result != kFormatChanged) return result;
            if (!describe()) return kDecodeFailed;
        }
    }

    TrackPtr track_;
    KrVideoMediaInfo info_{};
    bool first_ = true;
    uint32_t time_ = 0;
};

struct Sampling {
    const RunSettings& settings;
    TimeRange clip;
    uint32_t share;
    AnalysisSize size;
    uint32_t facePeriod;

    uint32_t firstScore(const SceneScorer& scorer, uint32_t time) const {
        return !scorer.isBlank() || uint64_t{time} + kLittleChoice + share > clip.end ? kFullScore : 0;
    }

    uint32_t run(Sampler& sampler, FaceWorkers& workers, FrameParams& scenes) const {
        SceneScorer scorer;
        std::chrono::microseconds patience{0};
        while (true) {
            VsWorkerSlot& slot = workers.idleSlot(patience);
            const Stopwatch stopwatch;
            const uint32_t result = sampler.next(clip.start, size, slot.frame.data());
            if (result == kDecodeFailed) return settings.stopRequested() ? kStopped : kDecodeFailed;
            // A stream that is malformed from here on is summarized as far as it goes.
            if (result != kSuccess || sampler.time() > clip.end) return kSuccess;
            if (settings.stopRequested()) return kStopped;

            const uint32_t time = slot.frameTime = sampler.time();
            if (scenes.size() % facePeriod == 0) workers.post(slot);
            scorer.take(slot.frame.span().first(size.pixels()));
            if (scenes.empty()) {
                patience = stopwatch.elapsed() * 3 / 2;
                printf_wy("VideoSummary: 1st time Read, decode and histogram analysis duration = %d microseconds\n",
                          stopwatch.microseconds());
            }
            if (!scenes.append({time, scenes.empty() ? firstScore(scorer, time) : scorer.change()})) {
                return kInvalidHandle;
            }
        }
    }
};

}  // namespace

uint32_t vs_vid_get_video_param(const RunSettings& settings, const sElement& item, uint32_t share, uint32_t videoTime,
                                ClipScores& scores) {
    const TimeRange clip = rangeOf(item);
    printf_wy("VideoSummary: Current video input duration - %d Output summary duration - %d\n", clip.length(), share);
    Sampler sampler;
    if (!sampler.open(item.pcInpFileName)) return kDecodeFailed;
    const AnalysisSize size = AnalysisSize::of(sampler.info().inputWidth, sampler.info().inputHeight);
    printf_wy("VideoSummary: width %d, height %d", size.width, size.height);

    const FaceSearch search{uprightSize(sampler.info(), size), settings.faceShare != 0};
    FaceWorkers workers(kProceduralDialect);
    if (!workers.vs_vid_allocate_analysis_buffers(size)) return kInvalidHandle;
    const uint32_t facePeriod =
        videoTime > kMuchVideo && clip.length() > kLongClip ? kSparseFacePeriod : kDenseFacePeriod;
    printf_wy("VideoSummary: face_det_period %d", facePeriod);

    workers.start(vs_vid_thread_face_detection, &search);
    const uint32_t result = Sampling{settings, clip, share, size, facePeriod}.run(sampler, workers, scores.scenes);
    workers.stop();
    if (result == kStopped) printf_wy("VideoSummary: Video Summarizer Cancelled");
    if (result == kDecodeFailed) printf_wy("VideoSummary: get_next_raw_vid_frame failes ");
    if (result != kSuccess) return result;

    if (!workers.collect(scores.faces)) return kInvalidHandle;
    printf_wy("VideoSummary: used_frame_index %d current_tim %d ", static_cast<int>(scores.scenes.size()),
              sampler.time());
    reduceToChanges(scores);
    return kSuccess;
}

}  // namespace nuvorel
