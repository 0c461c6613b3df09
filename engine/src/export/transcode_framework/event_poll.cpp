/*
 * Takes at most one queued user event per call while an export runs, and keeps its caller waiting
 * for as long as the export is paused. An EventPoll lives for one call: run fetches events, and
 * handle turns them into export states and closes or reopens the tracks. The export state is
 * shared, so a caller has to check it besides the outcome: a stop shows only as WY_EXPORT_IDLE.
 */
#include "export/transcode_framework/control.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/wys_util.h"

namespace nuvorel {
namespace {

constexpr uint32_t kPausedPollMilliseconds = 10;

/// One poll of the queue, which lasts through a pause.
class EventPoll {
public:
    EventPoll(WY_ContextInfo* context, uint32_t startTime, const sElement* item)
        : context_(context), startTime_(startTime), item_(item) {}

    PollOutcome run(KrEventHandler& queue) {
        do {
            MM_EVENT event{};
            void* attr = nullptr;
            if (queue.getNextEventInQueue(&event, &attr) != 0) {
                printf_wy("VT_OP_ELM: Video Loop EventCheck : Event %d catched \n", ++eventCount_);
                handle(event);
                queue.releaseEventAttr(event, attr);
            } else if (VT_end_flag != 0) {
                // Reached only when the queue is empty, so waiting events are handled first. Idle
                // also ends the loop of a paused export.
                SetExportState(WY_EXPORT_IDLE);  // a stop whose event could not be posted
            } else if (GetExportState() == WY_EXPORT_PAUSED) {
                // Without this sleep an empty queue would keep the loop spinning for the whole
                // pause.
                wy_sleep(kPausedPollMilliseconds);
            }
        } while (GetExportState() == WY_EXPORT_PAUSED);
        return outcome_;
    }

private:
    void handle(MM_EVENT event) {
        switch (event) {
            case MM_EXPORT_STOP:
                logEvent("MM_EXPORT_STOP");
                if (IsValidState(WY_EXPORT_IDLE) != 0) SetExportState(WY_EXPORT_IDLE);
                printf_wy("VT_OP_ELM: Video Loop EventCheck Killing Thread now\n");
                break;
            case MM_EXPORT_RESUME:
                logEvent("MM_EXPORT_RESUME");
                // The move from idle is a valid one, but a stopped export must stay stopped.
                if (IsValidState(WY_EXPORT_PROGRESS) == 0 || GetExportState() == WY_EXPORT_IDLE) break;
                // A failed reopening still moves the state to progress below: that ends the wait,
                // and the caller learns of the failure from kNotReopened.
                if (context_ != nullptr) outcome_ = reopenTracks() ? PollOutcome::kReopened : PollOutcome::kNotReopened;
                SetExportState(WY_EXPORT_PROGRESS);
                break;
            case MM_EXPORT_PAUSE:
                logEvent("MM_EXPORT_PAUSE");
                if (IsValidState(WY_EXPORT_PAUSED) == 0) break;
                if (context_ != nullptr) closeTracks();
                SetExportState(WY_EXPORT_PAUSED);
                break;
            default: logEvent("unknown");
        }
    }

    static void logEvent(const char* name) { printf_wy("VT_OP_ELM: Video Loop EventCheck : event type= %s\n", name); }

    /// Frees the hardware decoders for whatever the user does during the pause.
    void closeTracks() {
        context_->elementTrack->deInit();
        // Noted before the track is closed, as isAlive could not tell a resume afterwards whether
        // it had been open.
        closedSecondTrack_ = context_->secondTrack != nullptr && context_->secondTrack->isAlive();
        if (closedSecondTrack_) context_->secondTrack->deInit();
    }

    bool reopenTracks() {
        if (!reopen(*context_->elementTrack, *item_, startTime_)) return false;
        const sElement* next = item_->next;
        // The second track reads the next item, so it returns to that item's start and not to
        // startTime_.
        return !closedSecondTrack_ || next == nullptr || reopen(*context_->secondTrack, *next, next->Start_time);
    }

    static bool reopen(iKrTrack& track, const sElement& item, uint32_t time) {
        return track.init(item.pcInpFileName) == kSuccess && track.setSeekMode(EXACT_FRAME, time) == kSuccess;
    }

    WY_ContextInfo* context_;
    uint32_t startTime_;
    const sElement* item_;
    int eventCount_ = 0;
    bool closedSecondTrack_ = false;
    PollOutcome outcome_ = PollOutcome::kUnchanged;
};

}  // namespace

PollOutcome pollExportEvents(WY_ContextInfo* context, uint32_t startTime, const sElement* item) {
    KrEventHandler* queue = eventHdler;
    return queue == nullptr ? PollOutcome::kNoQueue : EventPoll(context, startTime, item).run(*queue);
}

}  // namespace nuvorel

uint32_t HandleExportEventsExt(WY_ContextInfo* context, uint32_t startTime, const sElement* item) {
    // Only a missing queue gives 0; a stop or a clip that did not reopen still gives 1.
    return nuvorel::pollExportEvents(context, startTime, item) != nuvorel::PollOutcome::kNoQueue;
}

uint32_t HandleExportEvents() {
    // With a null context the tracks are left alone and the null item is never read, but a pause
    // still blocks here.
    return HandleExportEventsExt(nullptr, 0, nullptr);
}
