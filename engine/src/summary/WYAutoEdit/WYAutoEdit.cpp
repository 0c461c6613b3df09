/*
 * Runs one auto-edit at a time behind a small state machine guarded by a mutex. setConfig stores
 * the request, startProcessing carries it out on the calling thread through an EditRun, and
 * Get_Video_Summary hands out the storyboard. The mutex is free while the run works, so another
 * thread can call stopProcessing; its request is kept in a flag and also passed to the summarizer
 * if one is registered.
 */
#include <memory>
#include <mutex>

#include "nuvorel/event_handler.h"
#include "nuvorel/iWYAutoEdit.h"
#include "services/heap.h"
#include "services/scope_exit.h"
#include "summary/WYAutoEdit/edit_run.h"

namespace nuvorel {
namespace {

void printElements(const structTranscodeElement* output) {
    printf_wy("WYAutoEdit: printElements");
    if (output != nullptr) {
        logStoryboard("WYAutoEdit", *output);
    } else {
        printf_wy("WYAutoEdit: moutTranscodeElements: is NULL %d", 0);
    }
}

class WYAutoEdit final : public iWYAutoEdit, public HeapAllocated {
public:
    WYAutoEdit();
    ~WYAutoEdit() override;

    uint32_t setConfig(structTranscodeElement* in, uint32_t SummaryDuration, uint32_t inMode, uint32_t Theme) override;
    uint32_t startProcessing() override;
    uint32_t stopProcessing() override;
    structTranscodeElement* Get_Video_Summary() override;

private:
    // setConfig leads to kConfigured from each state but kRunning. A run ends in kDone, or back in
    // kConfigured when it fails, so it can be started again without a new setConfig. Fetching the
    // summary turns kDone into kIdle.
    enum class State { kIdle = 0, kConfigured = 1, kRunning = 2, kDone = 3 };

    uint32_t StartProcessingSummary(StoryboardPtr& output);
    void sendStopsTo(iVsVideoSummary* summarizer);

    std::unique_ptr<KrEventHandler> events_{KrEventHandler::getObject(0)};
    EditConfig config_;  // does not change while running

    std::mutex mutex_;  // of all below
    State state_ = State::kIdle;
    bool stopRequested_ = false;
    iVsVideoSummary* summarizer_ = nullptr;
    structTranscodeElement* output_ = nullptr;  // the application's
};

WYAutoEdit::WYAutoEdit() {
    if (!events_) printf_wy("WYAutoEdit: error: EventHandler object could not be created");
    printf_wy("WYAutoEdit::WYAutoEdit() ");
}

WYAutoEdit::~WYAutoEdit() {
    printf_wy("WYAutoEdit::~WYAutoEdit , start ");
    if (events_) printf_wy("WYAutoEdit: mEventHandler Test");
    printf_wy("\nWYAutoEdit::~WYAutoEdit , end ");
}

uint32_t WYAutoEdit::setConfig(structTranscodeElement* in, uint32_t SummaryDuration, uint32_t inMode, uint32_t Theme) {
    printf_wy("WYAutoEdit::setConfig ()  ");
    if (in == nullptr) {
        printf_wy("WYAutoEdit::setConfig Input error inVideoElements");
        return kBadArgument;
    }
    // The maximum itself is accepted; transToSummaryMode then leaves both weights at zero.
    if (inMode > SUMMARY_THEME_PARAM_MAX_VAL) {
        printf_wy("WYAutoEdit::setConfig Input error inModeVal");
        return kBadArgument;
    }
    const std::lock_guard lock(mutex_);
    printf_wy("WYAutoEdit::setConfig mstate %d  ", static_cast<int>(state_));
    if (state_ == State::kRunning) {
        printf_wy("WYAutoEdit::setConfig TRANSCODER_STATE_ERROR  ");
        return kWrongState;
    }
    // Only the pointer to the input is kept, so the application's list must stay alive until the
    // run ends.
    config_ = {in, SummaryDuration, inMode, Theme != 0};
    state_ = State::kConfigured;
    printf_wy("WYAutoEdit::setConfig inMode %d SummaryDuration %d Theme %d ", inMode, SummaryDuration, Theme);
    return kSuccess;
}

uint32_t WYAutoEdit::startProcessing() {
    std::unique_lock lock(mutex_);
    if (state_ != State::kConfigured) return kWrongState;
    state_ = State::kRunning;
    // Forgets stops from before this start. One that arrives after the unlock below counts for
    // this run.
    stopRequested_ = false;
    output_ = nullptr;
    // The run must not hold the mutex: sendStopsTo locks it on this same thread, and
    // stopProcessing needs it from others.
    lock.unlock();

    StoryboardPtr output;
    const uint32_t result = StartProcessingSummary(output);
    printElements(output.get());
    printf_wy("WYAutoEdit: returning from StartProcessingSummary");

    lock.lock();
    // Ownership passes to the application. After a failed run the pointer is null, because
    // buildOutput fills the storyboard only on success.
    output_ = output.release();
    state_ = result == kSuccess ? State::kDone : State::kConfigured;
    return result;
}

uint32_t WYAutoEdit::StartProcessingSummary(StoryboardPtr& output) {
    // The order of the locals matters, as they are destroyed in reverse: first the stops are
    // withdrawn, then EditRun shuts the summarizer down, and last the summarizer is deleted.
    const std::unique_ptr<iVsVideoSummary> summarizer(iVsVideoSummary::getInstanceSummarizer());
    if (!summarizer) {
        printf_wy("WYAutoEdit:: summary Object could not be created.");
        return kMissingResource;
    }
    EditRun run(config_, *summarizer);
    if (const uint32_t result = run.init(); result != kSuccess) return result;
    // Stops are let through only after init has succeeded. One that came earlier is delivered by
    // this call.
    sendStopsTo(summarizer.get());
    const ScopeExit withdraw([this] { sendStopsTo(nullptr); });
    return run.summarize(output);
}

/// Also the one that came before the run had a summarizer.
void WYAutoEdit::sendStopsTo(iVsVideoSummary* summarizer) {
    const std::lock_guard lock(mutex_);
    summarizer_ = summarizer;
    if (summarizer != nullptr && stopRequested_) summarizer->stopVideoSummarizer();
}

uint32_t WYAutoEdit::stopProcessing() {
    printf_wy("WYAutoEdit::stopProcessing ");
    // Without an event handler the call ends here, and the stop is not recorded.
    if (!events_) {
        printf_wy("WYAutoEdit: error: no EventHandler object found");
        return kMissingResource;
    }
    events_->postEvent(MM_AUTOEDIT_STOP, nullptr, MM_PRIORITY_NORMAL);

    const std::lock_guard lock(mutex_);
    stopRequested_ = true;
    // Success here means only that the request is recorded; the run passes it on when it registers
    // its summarizer.
    if (summarizer_ == nullptr) {
        printf_wy("WYAutoEdit::stopProcessing No summary object found.");
        return kSuccess;
    }
    // The mutex stays held during the call, so the run cannot withdraw and delete the summarizer
    // until it returns.
    const uint32_t result = summarizer_->stopVideoSummarizer();
    if (result != kSuccess) printf_wy("WYAutoEdit::stopProcessing not successful.");
    return result;
}

structTranscodeElement* WYAutoEdit::Get_Video_Summary() {
    const std::lock_guard lock(mutex_);
    // The pointer stays in output_, so further calls return the same storyboard until the next
    // start clears it.
    if (state_ == State::kDone) state_ = State::kIdle;
    return output_;
}

}  // namespace
}  // namespace nuvorel

iWYAutoEdit* iWYAutoEdit::createInstanceAutoEdit() {
    return new nuvorel::WYAutoEdit;
}

// Null is accepted, since delete ignores it.
uint32_t iWYAutoEdit::deleteInstanceAutoEdit(iWYAutoEdit* service) {
    delete service;
    return nuvorel::kSuccess;
}

uint32_t iWYAutoEdit::Free_Video_Summary_Elements(structTranscodeElement** storyboard) {
    nuvorel::freeStoryboard(storyboard);
    return nuvorel::kSuccess;
}
