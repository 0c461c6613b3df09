#include "export/transcode_framework/control.h"

#include <condition_variable>
#include <mutex>
#include <utility>

#include "nuvorel/reader_3gp_RE.h"
#include "nuvorel/wys_util.h"
#include "services/event_queue.h"

std::atomic<KrEventHandler*> eventHdler = nullptr;
std::atomic<uint8_t> vt_end_reached = 1;
std::atomic<uint32_t> VT_userInteration_flag = WY_EXPORT_NONE;
ExportData* gExportData = nullptr;

namespace nuvorel {
namespace {

constexpr unsigned long kQueueTimeoutNanoseconds = 2'000'000;

std::atomic<WY_enumExportState> gExportState = WY_EXPORT_IDLE;

/// Makes a stop call one step, which falls before, within or after an export and its use of the queue.
std::mutex controlMutex;
std::condition_variable exportEnded;
uint32_t endedExports = 0;
bool exportRunning = false;
bool stopCameDuringExport = false;

/// Outlives every export, because the application cannot know that one is about to end when it posts a pause.
KrEventHandler& standingQueue() {
    static KrEventHandlerImpl queue(kQueueTimeoutNanoseconds);
    return queue;
}

}  // namespace

RunningExport::RunningExport() {
    const std::lock_guard lock(controlMutex);
    if (exportRunning) return;
    exportRunning = claimed_ = true;
    stopCameDuringExport = false;
    vt_end_reached = 0;
    VT_end_flag = 0;
}

RunningExport::~RunningExport() {
    if (!claimed_) return;
    const std::lock_guard lock(controlMutex);
    // The export's end answers every stop that came during it, also one that it ended by without a stage taking its
    // token, as where the encoder thread saw it first, or one that came too late to end anything.
    if (std::exchange(stopCameDuringExport, false)) {
        VT_end_flag = 0;
        VT_userInteration_flag = WY_EXPORT_NONE;
    }
    exportRunning = false;
    vt_end_reached = 1;
    ++endedExports;
    exportEnded.notify_all();
}

AcceptingEvents::AcceptingEvents() {
    const std::lock_guard lock(controlMutex);
    if (eventHdler == nullptr) {
        standingQueue().flushEvents();
        eventHdler = &standingQueue();
    } else {
        printf_wy("VT_Edit: Event handler was not NULL !!!\n");
    }
    SetExportState(WY_EXPORT_PROGRESS);
}

AcceptingEvents::~AcceptingEvents() {
    const std::lock_guard lock(controlMutex);
    SetExportState(WY_EXPORT_IDLE);
    KrEventHandler* queue = eventHdler.exchange(nullptr);
    if (queue == &standingQueue()) {
        queue->flushEvents();
    } else {
        delete queue;
    }
}

bool takeStopToken() {
    const std::lock_guard lock(controlMutex);
    if (VT_end_flag == 0) return false;
    --VT_end_flag;
    return true;
}

void acknowledgeStop() {
    takeStopToken();
    VT_userInteration_flag = WY_EXPORT_NONE;
}

}  // namespace nuvorel

using namespace nuvorel;

void VT_end_av_transcoding() {
    std::unique_lock lock(controlMutex);
    if (KrEventHandler* queue = eventHdler) {
        printf_wy("Inside VT_end_av_transcoding\n");
        const bool posted = queue->postEvent(MM_EXPORT_STOP, nullptr, MM_PRIORITY_HIGH) != 0;
        printf_wy(posted ? "stop Event successfully posted\n" : "stop Event posting unsuccessful\n");
    }
    VT_userInteration_flag = WY_EXPORT_USER_STOP;
    printf_wy("ENTER: VT_end_av_transcoding:VT_userInteration_flag is %d\n", VT_userInteration_flag.load());
    ++VT_end_flag;
    stopCameDuringExport = stopCameDuringExport || exportRunning;
    rw_set_terminate_flag();

    // Not vt_end_reached, which the application can write. The count, because the next export may have begun by the
    // time this thread wakes.
    exportEnded.wait(lock, [before = endedExports] { return !exportRunning || endedExports != before; });
    printf_wy("EXIT: VT_end_av_transcoding:VT_userInteration_flag is %d\n", VT_userInteration_flag.load());
}

WY_enumExportState GetExportState() {
    return gExportState;
}

uint32_t SetExportState(WY_enumExportState state) {
    gExportState = state;
    return 1;
}

uint32_t IsValidState(WY_enumExportState next) {
    const WY_enumExportState current = gExportState;
    const bool allowed =
        current == WY_EXPORT_IDLE ? next == WY_EXPORT_PROGRESS : next != current && next <= WY_EXPORT_PAUSED;
    if (!allowed) {
        printf_wy("IsValidState : Invald State. Prev state = %d, new state = %d ;idle =0, progress =1, paused =2\n",
                  current, next);
    }
    return allowed;
}

uint32_t SaveExportData(ExportData*) {
    printf_wy("inside SaveExportData\n");
    return 1;
}

uint32_t HandlePause() {
    printf_wy("inside HandlePause\n");
    return SaveExportData(gExportData);
}

uint32_t HandleResume() {
    printf_wy("inside HandleResume\n");
    return 1;
}
