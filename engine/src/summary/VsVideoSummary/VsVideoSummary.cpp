/*
 * Runs the making of a video summary from start to end. After init has stored the callbacks and
 * theme weights in a run, each signalled video or music stream is analysed at once and its
 * findings are kept with it; startVideoSummarizer then fills the result from the run. These
 * operations exclude one another by the run's busy flag, and a second one is refused rather than
 * made to wait. A stop can be requested while one is under way.
 */
#include "nuvorel/VsVideoSummary.h"

#include "services/text.h"
#include "summary/VsVideoSummary/beat_pass.h"
#include "summary/VsVideoSummary/summarizer_info.h"
#include "summary/VsVideoSummary/summary_run.h"
#include "summary/VsVideoSummary/video_pass.h"
#include "summary/shares.h"
#include "summary/stopwatch.h"
#include "summary/storyboards.h"

using namespace nuvorel;

namespace {

VSError refuseHandle() {
    printf_vs("VideoSummary: Summarizer invalid handle \n");
    return kInvalidHandle;
}

// Being busy gives the same code as a bad handle, so only the log tells the two apart.
VSError refuseBusy() {
    printf_vs("VideoSummary: Summarizer not in idle state.\n");
    return kInvalidHandle;
}

/// Runs one of the operations that exclude each other.
template <class Operation>
VSError whileBusy(Summarizer_info* run, Operation operation) {
    if (run == nullptr) return refuseHandle();
    // The exchange tests and sets in one step, so of two threads arriving together just one goes
    // on.
    if (run->busy.exchange(true)) return refuseBusy();
    const VSError result = operation();
    // The stop request is used up once it has ended an operation. It is cleared while busy is
    // still set, so that it cannot end the next operation as well.
    if (result == kStopped) run->stop.clear();
    run->busy = false;
    return result;
}

// The `others` weights count towards the total that init checks, but not here.
uint32_t analysedWeight(const VsThemeWeights& weights) {
    return weights.face + weights.sceneChange + weights.emotion;
}

void takeWeights(Summarizer_info& run, const VsThemeWeights& weights) {
    run.weights = weights;
    // The test also keeps the divisor above 0. Weights of 30 for faces, 20 for emotion and 50 for
    // scene changes give an exposure of 100 * 50 / 100 = 50, and a weight on emotion decides the
    // mode even beside one on faces. Without either weight, the run keeps its initial exposure and
    // mode.
    if (const uint32_t faces = weights.face + weights.emotion; faces != 0) {
        run.faceExposure = 100 * faces / analysedWeight(weights);
        run.faceMode = weights.emotion != 0 ? VS_MA_MODE_EMOTION : VS_MA_MODE_FACE;
    }
    printf_vs("VideoSummary: face_exp_weight %d, face_det_mode  %d", run.faceExposure, run.faceMode);
}

void logSummary(const VsVideoSummaryInfo& summary) {
    printf_vs("VideoSummary: VideoElements: TotalSummaryDuration- %d\n", summary.totalSummaryDuration);
    for (const VsVideoSummaryList& chunk : Linked(summary.first)) {
        printf_vs("VideoSummary: VideoElement: pcInpFileName - %s transgroupID - %d", printable(chunk.pcInpFileName),
                  chunk.transgroupID);
        printf_vs("VideoSummary: \t ElementType - %d, Start_time - %d, End_time - %d\n", chunk.ElementType,
                  chunk.Start_time, chunk.End_time);
    }
}

void logProfiles(const SummarizerProfiles& all) {
    for (const vsTimeProfile* profile : {&all.copy, &all.pass, &all.analysis, &all.faces, &all.pull}) {
        profile->printDurationTillNow();
    }
}

}  // namespace

VsVideoSummary::VsVideoSummary() = default;
VsVideoSummary::~VsVideoSummary() = default;

VSError VsVideoSummary::init(uint32_t duration, VsThemeWeights weights, VsPullVideoFrame pullVideo,
                             VsReleaseFrame releaseVideo, VsPullAudioFrame pullAudio, VsReleaseFrame releaseAudio,
                             void* application) {
    if (duration == 0 || pullVideo == nullptr || releaseVideo == nullptr || pullAudio == nullptr ||
        releaseAudio == nullptr) {
        printf_vs("VideoSummary: Summarizer invalid input data");
        return kInvalidHandle;
    }
    // The first operand makes the whole sum 64 bits wide, so huge weights cannot wrap round to the
    // expected total.
    const uint64_t sum =
        uint64_t{weights.face} + weights.sceneChange + weights.emotion + weights.others[0] + weights.others[1];
    if (sum != SUMMARY_THEME_PARAM_MAX_VAL) {
        printf_vs(
            "VideoSummary: Summarizer invalid Theme Weights data. sum = %d. Total should be "
            "SUMMARY_THEME_PARAM_MAX_VAL. \n",
            saturate<int32_t>(sum));
        return kInvalidHandle;
    }

    auto result = allocateZeroed<VsVideoSummaryInfo>();
    std::unique_ptr<Summarizer_info> run(new Summarizer_info);
    // Nothing has been stored yet, so a failure up to this point leaves an earlier run and result
    // as they were.
    if (!result || !run) return kOutOfMemory;
    run->duration = duration;
    run->pullVideo = pullVideo;
    run->releaseVideo = releaseVideo;
    run->pullAudio = pullAudio;
    run->releaseAudio = releaseAudio;
    run->application = application;
    takeWeights(*run, weights);
    // Not a failure of init: the run is usable, but stopVideoSummarizer will return
    // kMissingResource.
    if (!run->stop.hasQueue()) printf_vs("VideoSummary: error: EventHandler object could not be created");

    const std::lock_guard lock(runMutex_);
    run_ = std::move(run);
    // From here the result is a plain pointer that neither deInit nor the destructor frees;
    // freeVideoSummaryInfo is what releases it.
    result_ = result.release();
    return kSuccess;
}

VSError VsVideoSummary::deInit() {
    printf_vs("VideoSummary: inside deinit");
    // Keeps stopVideoSummarizer from reaching into a run that is being destroyed. The analysing
    // and summarizing calls do not take this lock, so they must have returned before deInit is
    // called.
    const std::lock_guard lock(runMutex_);
    run_.reset();
    printf_vs("VideoSummary: deinit over");
    return kSuccess;
}

VSError VsVideoSummary::signalStartOfVidStream(const VsSumVideoMediaInfo* info) {
    printf_vs("VideoSummary: inside signalStartOfVidStream");
    return whileBusy(run_.get(), [&]() -> VSError {
        if (info == nullptr) {
            printf_vs("VideoSummary: NULL videoMediaInfo.\n");
            return kMissingResource;
        }
        if (!isUsablePath(info->pcInpFileName)) return kInvalidHandle;
        // The clip joins the list before its analysis, and stays there if that fails, is stopped
        // or is refused for want of weights.
        auto* input = run_->clips.append(*info);
        if (input == nullptr) return kOutOfMemory;
        // An image is only listed, with no pass over its content.
        if (info->ElementType == kImageElement) return kSuccess;

        printf_vs("VideoSummary: Input to VideoSummary - %s \n", input->path);
        if (analysedWeight(run_->weights) == 0) return kInvalidHandle;
        return VideoPass(*run_, profiles_, input->info).vs_vid_get_video_param(input->findings);
    });
}

VSError VsVideoSummary::signalStartOfAudStream(const VsSumAudioMediaInfo* info) {
    printf_vs("VideoSummary: inside signalStartOfVidStream");
    return whileBusy(run_.get(), [&]() -> VSError {
        if (info == nullptr) {
            printf_vs("VideoSummary: NULL audioMediaInfo.\n");
            return kMissingResource;
        }
        if (!isUsablePath(info->pcInpFileName)) return kInvalidHandle;
        auto* input = run_->music.append(*info);
        if (input == nullptr) return kOutOfMemory;

        printf_vs("VideoSummary: Audio Input to VideoSummary - %s", input->path);
        printf_vs("VideoSummary: No of Channels : %d, Fs: %d, pcmFormat: %d", info->channelCount, info->samplingFreq,
                  info->pcmFormat);
        // Unlike a video, music is analysed whatever the theme weights are.
        return BeatPass(*run_, input->info).findBeats(input->findings);
    });
}

VSError VsVideoSummary::startVideoSummarizer() {
    printf_vs("VideoSummary: inside startVideoSummarizer");
    const Stopwatch stopwatch;
    return whileBusy(run_.get(), [&]() -> VSError {
        if (run_->clips.empty() || result_ == nullptr) {
            printf_vs("VideoSummary: Summarizer invalid call \n");
            return kInvalidHandle;
        }
        const VSError result = SummaryRun(*run_, *result_).summarize();
        // Only a stop frees the result. After other failures it can still be reached through
        // getVideoSummaryInfo.
        if (result == kStopped) freeVideoSummaryInfo(&result_);
        if (result != kSuccess) return result;

        logSummary(*result_);
        printf_vs("VideoSummary: Set_And_Start_Video_Summarizer duration = %d microseconds\n",
                  stopwatch.microseconds());
        logProfiles(profiles_);
        return kSuccess;
    });
}

VSError VsVideoSummary::stopVideoSummarizer() {
    printf_vs("VideoSummary: ******* Stop_Video_Summarizer  ********");
    // This call bypasses whileBusy, since it has to work while another thread holds the busy flag.
    // The lock keeps the run alive meanwhile.
    const std::lock_guard lock(runMutex_);
    if (!run_) return refuseHandle();
    // Raised before the queue is checked, so the request stands even when kMissingResource is
    // returned.
    run_->stop.raise();
    if (!run_->stop.hasQueue()) {
        printf_vs("VideoSummary: error: no EventHandler object found");
        return kMissingResource;
    }
    printf_vs("VideoSummary: ******* return from Stop_Video_Summarizer  ********");
    return kSuccess;
}

VsVideoSummaryInfo** VsVideoSummary::getVideoSummaryInfo() {
    printf_vs("inside Get_Video_Summary");
    // Hands out the address of the member itself, which is valid only while this object lives. It
    // has to be fetched before deInit, because without a run the answer is null.
    if (run_) return &result_;
    refuseHandle();
    return nullptr;
}

uint32_t VsVideoSummary::Get_Video_Summary_Optimal_Time() {
    // A refusal comes back as its error code in the same uint32_t that otherwise carries the
    // length.
    if (!run_) return refuseHandle();
    if (run_->busy) return refuseBusy();
    uint32_t total = 0;
    for (const auto& input : run_->clips) {
        const uint32_t type = input.info.ElementType;
        // Images count along with videos, though they were never analysed; other element types add
        // nothing.
        if (type == kVideoElement || type == kImageElement) total = addTimes(total, rangeOf(input.info).length());
    }
    return optimalLength(printf_vs, total);
}
