/*
 * Runs a summary of a storyboard and hands back the result through an instance that serves a
 * single run. The run claims the instance, plans how long each item gets, appends the pieces to
 * the instance's storyboard and then reports its end. Another thread can stop it: the request is a
 * change of the shared state, which the run polls, and the asking thread waits until the run has
 * ended. The caller then fetches the storyboard and frees it separately from the instance.
 */
#include "nuvorel/WYVideoSummary.h"

#include <condition_variable>
#include <mutex>

#include "services/heap.h"
#include "summary/WYVideoSummary/duration_plan.h"
#include "summary/WYVideoSummary/output_pass.h"
#include "summary/WYVideoSummary/run_state.h"
#include "summary/linked.h"
#include "summary/stopwatch.h"
#include "summary/storyboards.h"

using namespace nuvorel;

struct VideoSummarizerInstance : HeapAllocated {
    /// Written under the mutex; the run polls it without.
    std::atomic<SummarizerState> state = SummarizerState::kIdle;
    // A plain pointer that no destructor follows: the storyboard outlives the instance and is
    // freed through Free_Video_Summary_Elements, or by the run itself when it fails.
    structTranscodeElement* output = nullptr;

    std::mutex mutex;
    std::condition_variable ended;
    // Stays true after the run, so beginRun refuses a second one although the state is idle again.
    bool started = false;
    bool done = false;
};

namespace {

/// A failed run gives the thread that stopped it this long to leave before the caller deletes the instance.
constexpr uint32_t kGraceAfterFailure = 30;

Result refuseHandle() {
    VS_rw_logs("VideoSummary: Summarizer invalid handle \n");
    return kInvalidHandle;
}

Result refuseBusy() {
    VS_rw_logs("VideoSummary: Summarizer not in idle state.\n");
    return kInvalidHandle;
}

bool beginRun(VideoSummarizerInstance& instance) {
    const std::lock_guard lock(instance.mutex);
    if (instance.state != SummarizerState::kIdle || instance.started) return false;
    instance.state = SummarizerState::kRunning;
    instance.started = true;
    return true;
}

// Sets `done` under the mutex, so a waiter in Stop_Video_Summarizer cannot miss the wake-up
// between testing its condition and going to sleep.
void endRun(VideoSummarizerInstance& instance) {
    const std::lock_guard lock(instance.mutex);
    instance.state = SummarizerState::kIdle;
    instance.done = true;
    instance.ended.notify_all();
}

uint32_t summarize(structTranscodeElement& input, uint32_t duration, const RunSettings& settings,
                   structTranscodeElement& output) {
    const std::optional<DurationPlan> plan = DurationPlan::of(input, duration);
    if (!plan) return kInvalidHandle;
    printf_wy("VideoSummary: Inside Set_And_Start_Video_Summarizer theme param: %d", settings.faceShare);
    return OutputPass(*plan, settings, StoryboardBuilder(output, input)).appendAll();
}

void print_element(const VideoSummarizerInstance& instance) {
    printf_wy("VideoSummary: print_element \n");
    printf_wy("VideoSummary: state - %d\n", static_cast<int>(instance.state.load()));
    if (instance.output != nullptr) {
        logStoryboard("VideoSummary", *instance.output);
    } else {
        printf_wy("VideoSummary: pVideoElements: is NULL %d", 0);
    }
}

}  // namespace

VideoSummarizerInstance* get_instance_summarizer() {
    VS_rw_logs("VideoSummary: get_instance_summarizer \n");
    // The storyboard stays with its owner until the instance exists, so it is freed if the second
    // allocation fails.
    auto output = allocateZeroed<structTranscodeElement>();
    auto* instance = output ? new VideoSummarizerInstance : nullptr;
    if (instance != nullptr) instance->output = output.release();
    return instance;
}

uint32_t Get_Video_Summary_Optimal_Time(const structTranscodeElement* input, uint32_t,
                                        VideoSummarizerInstance* instance) {
    if (instance == nullptr || input == nullptr) return refuseHandle();
    if (instance->state != SummarizerState::kIdle) return refuseBusy();
    uint32_t total = 0;
    for (const sElement& item : Linked(input->pVideoElements)) {
        if (item.ElementType != kVideoElement && item.ElementType != kImageElement) continue;
        // Widened to 64 bits, so the sum cannot wrap around before addTimes gets it.
        total = addTimes(total, uint64_t{rangeOf(item).length()} + transitionTime(item));
    }
    return optimalLength(printf_wy, total);
}

int32_t Set_And_Start_Video_Summarizer(structTranscodeElement* input, uint32_t duration, uint32_t mode,
                                       VideoSummarizerInstance* instance) {
    if (instance == nullptr || input == nullptr) return refuseHandle();
    if (!beginRun(*instance)) return refuseBusy();

    const Stopwatch stopwatch;
    // A mode of 30 becomes 70 here; a mode of 100 becomes 0, with which the analysis looks for no
    // faces.
    const uint32_t result = summarize(*input, duration, {instance->state, 100 - mode}, *instance->output);
    // Comes before endRun, so a thread returning from Stop_Video_Summarizer does not meet a
    // storyboard that is still being freed.
    if (result != kSuccess) freeStoryboard(&instance->output);
    print_element(*instance);
    printf_wy("VideoSummary: Set_And_Start_Video_Summarizer duration = %d microseconds\n", stopwatch.microseconds());
    endRun(*instance);
    if (result != kSuccess) wy_sleep(kGraceAfterFailure);
    return static_cast<int32_t>(result);
}

int32_t Stop_Video_Summarizer(VideoSummarizerInstance* instance) {
    if (instance == nullptr) return refuseHandle();
    printf_wy("VideoSummary: ******* Stop_Video_Summarizer  ********");
    std::unique_lock lock(instance->mutex);
    // If no run has started yet, the state stays like this and beginRun refuses any later start.
    instance->state = SummarizerState::kStopRequested;
    // Waiting releases the mutex, which endRun needs. Without a run, or after its end, the
    // condition holds at once.
    instance->ended.wait(lock, [instance] { return !instance->started || instance->done; });
    lock.unlock();
    printf_wy("VideoSummary: ******* return from Stop_Video_Summarizer  ********");
    return kSuccess;
}

structTranscodeElement* Get_Video_Summary(VideoSummarizerInstance* instance) {
    return instance != nullptr ? instance->output : nullptr;
}

int32_t Free_Video_Summary_Elements(structTranscodeElement** storyboard) {
    freeStoryboard(storyboard);
    return kSuccess;
}

int32_t Delete_Video_Summarizer_Instance(VideoSummarizerInstance** instance) {
    if (instance == nullptr || *instance == nullptr) return refuseHandle();
    // Clears the caller's pointer, so a second call with it is refused instead of deleting twice.
    delete std::exchange(*instance, nullptr);
    return kSuccess;
}
