/*
 * Samples one clip in steps of kSecond, pulling a frame from the application at each step and
 * scoring it against the one before. vs_vid_get_video_param allocates the worker buffers, lets
 * measureWaits set the wait that sample later passes to idleSlot, then starts the workers,
 * samples, stops them and collects the faces. Frames are copied into worker slots, so the
 * application gets its buffer back before scoring begins. Results gather in a local ClipScores and
 * reach the caller only when the whole pass succeeds.
 */
#include "summary/VsVideoSummary/video_pass.h"

#include "summary/stopwatch.h"

namespace nuvorel {
namespace {

constexpr uint32_t kProfiledFrames = 10;

constexpr uint32_t kOrdinaryFirstScore = 1000;
/// A blank first frame scores nothing only when the decoder went back this far before the clip's start.
constexpr uint32_t kFarBeforeStart = 12'000;

}  // namespace

/// Pulls a frame at `time`, which the application may change, and hands it back at the end of its scope.
class VideoPass::PulledFrame {
public:
    // Only the pull is timed, as the profile scope ends with the constructor. The application may
    // write another position into `time`.
    PulledFrame(const VideoPass& pass, vsTimeProfile& profile, uint32_t& time) : run_(pass.run_) {
        const Profiled profiled(profile);
        result_ = run_.pullVideo(&data_, &size_, &time, pass.size_.height, pass.size_.width, run_.application);
    }
    PulledFrame(const PulledFrame&) = delete;
    PulledFrame& operator=(const PulledFrame&) = delete;
    // A failed pull lent nothing, so nothing is returned. With copying deleted, a frame cannot be
    // released twice.
    ~PulledFrame() {
        if (result_ == kSuccess) run_.releaseVideo(data_);
    }

    VSError result() const { return result_; }

    // Copies the smaller of the two sizes, so a large frame cannot run past the buffer. After a
    // short one the rest of the buffer keeps its earlier bytes.
    void copyTo(std::span<uint8_t> buffer) const {
        vs_memcpy(buffer.data(), data_, static_cast<int32_t>(std::min<size_t>(size_, buffer.size())));
    }

private:
    const Summarizer_info& run_;
    char* data_ = nullptr;
    uint32_t size_ = 0;
    VSError result_;
};

// The run and the profiles are held by reference and must outlive the pass.
VideoPass::VideoPass(Summarizer_info& run, SummarizerProfiles& profiles, const VsSumVideoMediaInfo& video)
    : run_(run), profiles_(profiles), clip_(rangeOf(video)), size_(AnalysisSize::of(video.width, video.height)) {}

VSError VideoPass::vs_vid_get_video_param(ClipScores& scores) {
    const Profiled profiled(profiles_.pass);
    if (!workers_.vs_vid_allocate_analysis_buffers(size_)) return kInvalidHandle;
    const uint32_t facePeriod = clip_.length() > kLongClip ? kSparseFacePeriod : kDenseFacePeriod;
    printf_vs("VideoSummary: New face_det_period %d", facePeriod);
    // Needs the buffers allocated above for its scratch frame, and must finish before sample reads
    // mainThreadWait.
    measureWaits();

    ClipScores found;
    workers_.start(vs_vid_thread_face_detection, nullptr);
    const VSError result = sample(found.scenes, facePeriod);
    // Comes before the result is checked, so the threads also end after a failed or stopped pass,
    // and before collect gathers their faces.
    workers_.stop();
    if (result != kSuccess) return result;
    if (!workers_.collect(found.faces)) return kOutOfMemory;
    reduceToChanges(found);
    scores = std::move(found);
    return kSuccess;
}

void* VideoPass::vs_vid_thread_face_detection(void* slot) {
    auto& own = *static_cast<VsWorkerSlot*>(slot);
    printf_vs("VideoSummary: Started New Face Detection Thread = %d", own.index);
    // No engine stands behind vsEmotionDetectAbstraction, so there is nothing to do with a frame.
    while (own.awaitFrame()) own.acknowledge();
    printf_vs("VideoSummary: exiting Face detection thread %d", own.index);
    return nullptr;
}

/// Times the face engine and the pulls on the clip's first frame.
void VideoPass::measureWaits() {
    vsTimeProfile engineTime("profileAvgFDTime");
    vsTimeProfile pullTime("profileAvgMainThreadTime");
    vsEmotionDetectAbstraction engine;
    printf_vs("VideoSummary: vsEmotionDetectAbstraction Object is created ");
    vsFaceEngineInfo* engineInfo = nullptr;
    if (engine.init(static_cast<int32_t>(size_.width), static_cast<int32_t>(size_.height), kFaceLimit, &engineInfo,
                    run_.faceMode) != kSuccess) {
        printf_vs("VideoSummary: avg face detection time- emotionDetectionObj->init fail ");
        return;
    }

    ParamList* head = nullptr;
    ParamList* tail = nullptr;
    uint32_t frames = 0;
    // The loop does not advance `time`, so each pull asks again for the position that the last one
    // reported.
    for (uint32_t time = clip_.start; frames < kProfiledFrames; ++frames) {
        if (isAfter(time, clip_.end)) {
            printf_vs("VideoSummary: Reached end of the file during avg face detection time calculation");
            break;
        }
        const PulledFrame frame(*this, pullTime, time);
        if (frame.result() != kSuccess) {
            printf_vs("VideoSummary: decoding failed during avg face detection time calculation  %d", frame.result());
            break;
        }
        frame.copyTo(workers_.scratchFrame());
        if (run_.faceExposure != 0) {
            const Profiled profiled(engineTime);
            engine.emotionDetect(&tail, &head, workers_.scratchFrame().data(), time, engineInfo);
        }
    }
    engine.deInit(&engineInfo);
    // Only the timings matter here, so the detected entries are freed unread.
    for (ParamList& entry : Linked(head)) vs_free(&entry);
    // Avoids a division by zero when the very first pull fails; mainThreadWait then keeps its
    // earlier value.
    if (frames == 0) return;

    const unsigned long perFace = engineTime.getDurationTillNow() / frames;
    const unsigned long perPull = pullTime.getDurationTillNow() / frames;
    run_.mainThreadWait = std::chrono::microseconds(perFace);
    printf_vs("VideoSummary: main Thread Timer = %lu", perFace);
    printf_vs("VideoSummary: fd Thread Timer = %lu", perPull);
}

VSError VideoPass::sample(FrameParams& scenes, uint32_t facePeriod) {
    // The step starts from the reported time: a pull for 5000 that answers 5040 is followed by one
    // for 5040 + kSecond.
    for (uint32_t time = clip_.start; !isAfter(time, clip_.end); time += kSecond) {
        VsWorkerSlot& slot = workers_.idleSlot(run_.mainThreadWait);
        {
            // The inner scope hands the frame back as soon as it is copied.
            const PulledFrame frame(*this, profiles_.pull, time);
            if (run_.stop.isPending()) {
                printf_vs("VideoSummary: Stop event occured. vs_vid_get_video_param cancelled");
                return kStopped;
            }
            // The end of the stream and a frame reported past the clip's end both finish the pass
            // normally, without a score for that frame.
            if (frame.result() == kEndOfStream || isAfter(time, clip_.end)) {
                printf_vs("VideoSummary: used_frame_index %d current_tim %d ", static_cast<int>(scenes.size()), time);
                return kSuccess;
            }
            if (frame.result() != kSuccess) {
                printf_vs("VideoSummary: get_next_raw_vid_frame fails ");
                return frame.result();
            }
            const Profiled profiled(profiles_.copy);
            frame.copyTo(slot.frame.span());
        }
        slot.frameTime = time;
        // The size is this sample's index, since its score is appended below. With a period of 3,
        // samples 0, 3 and 6 are posted.
        if (scenes.size() % facePeriod == 0) workers_.post(slot);

        // A worker may already hold the slot, so the frame is only read from here on. take must
        // precede isBlank and change, which answer for the frame just taken.
        scorer_.take(slot.frame.span().first(size_.pixels()));
        if (!scenes.append({time, scenes.empty() ? firstScore(time) : scorer_.change()})) return kOutOfMemory;
    }
    printf_vs("VideoSummary: Reached end of the file ");
    return kSuccess;
}

// A blank frame reported at 19,000 for a clip starting at 20,000 gets the full score, as 31,000 is
// past the start; one reported at 5,000 reaches only 17,000 and gets 0.
uint32_t VideoPass::firstScore(uint32_t time) {
    const Profiled profiled(profiles_.analysis);
    if (!scorer_.isBlank()) return kOrdinaryFirstScore;
    return addTimes(time, kFarBeforeStart) > clip_.start ? kFullScore : 0;
}

}  // namespace nuvorel
