/*
 * Runs the beat detection for one piece of music on a worker thread and waits for it. The worker
 * pulls PCM blocks from the application and feeds them to a BeatDetector, while findBeats thins
 * and hands over the result after the join. A pass serves for one run, since time_ and found_ are
 * not reset.
 */
#include "summary/VsVideoSummary/beat_pass.h"

#include "services/scope_exit.h"
#include "summary/VsVideoSummary/beat_detector.h"
#include "summary/times.h"
#include "summary/worker_thread.h"

namespace nuvorel {
namespace {

constexpr int kWorker = 0;

}  // namespace

VSError BeatPass::findBeats(FrameParams& beats) {
    WorkerThread worker;
    worker.start(kClassDialect, vs_vid_thread_beat_detection, this, "VSBeat", kWorker);
    printf_vs("VideoSummary: Running BeatDetectionThread");
    worker.join();
    // result_ starts as kOutOfMemory, so a worker that never ran is reported as a failure. It may
    // be read only after the join.
    if (result_ != kSuccess) {
        printf_vs("VideoSummary: vs_vid_dinit_exit_beat_detection_threads ret_val = %d", result_);
        return result_;
    }
    thinBeats(found_, rangeOf(music_).length());
    logParams(printf_vs, "param", found_);
    beats = std::move(found_);
    return kSuccess;
}

void* BeatPass::vs_vid_thread_beat_detection(void* pass) {
    auto& own = *static_cast<BeatPass*>(pass);
    printf_vs("VideoSummary: Started BeatDetection Thread %d  start_time %d, end_time %d", kWorker,
              own.music_.Start_time, own.music_.End_time);
    // Music that the detector cannot handle counts as music without beats, not as an error.
    own.result_ = BeatDetector::supports(own.music_) ? own.listen() : kSuccess;
    printf_vs("VideoSummary: Exiting BeatDetection thread %d aud_frame_index %d currentDecodedTime %d", kWorker,
              own.blocks_, own.time_);
    return nullptr;
}

VSError BeatPass::listen() {
    const std::unique_ptr<BeatDetector> detector = BeatDetector::create(music_);
    if (!detector) return kOutOfMemory;

    for (; !isAfter(time_, music_.End_time); ++blocks_) {
        char* block = nullptr;
        uint32_t size = 0;
        const VSError result = run_.pullAudio(&block, &size, &time_, run_.application);
        // Set up before any of the returns below, so that a block pulled successfully is given
        // back on a stop or exhausted memory as well.
        const ScopeExit release([&] {
            if (result == kSuccess) run_.releaseAudio(block);
        });
        if (result == kEndOfStream) {
            printf_vs("VideoSummary: \tThread %d No more Frames", kWorker);
            return kSuccess;
        }
        // Tested before the general failure, so a pull that fails while a stop is pending is
        // answered with kStopped.
        if (run_.stop.isPending()) {
            printf_vs("VideoSummary: Thread %d Video Summarizer Cancelled", kWorker);
            return kStopped;
        }
        if (result != kSuccess) {
            printf_vs("VideoSummary: Thread %d decodeAFrame failes ", kWorker);
            return result;
        }
        if (block != nullptr && !detector->take({block, size}, found_)) return kOutOfMemory;
    }
    printf_vs("VideoSummary: \tThread %d duration over currentDecodedTime %d aud_ed_time %d", kWorker, time_,
              music_.End_time);
    return kSuccess;
}

}  // namespace nuvorel
