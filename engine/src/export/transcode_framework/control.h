// The export thread's side of pause, resume and stop.
#pragma once

#include <cstdint>

#include "nuvorel/transcode_framework.h"

namespace nuvorel {

/// Claims the one export there can be, unless another has it. The claimed export runs for as long as this lives:
/// earlier stop calls are forgotten, and later ones wait for its end, which takes their tokens and their interaction
/// flag. An unclaimed one changes nothing at all.
class RunningExport {
public:
    RunningExport();
    RunningExport(const RunningExport&) = delete;
    RunningExport& operator=(const RunningExport&) = delete;
    ~RunningExport();

    /// @return false when another export was running: this call must leave at once.
    bool claimed() const { return claimed_; }

private:
    bool claimed_ = false;
};

/// While this lives eventHdler is set and the state has left idle.
class AcceptingEvents {
public:
    AcceptingEvents();
    AcceptingEvents(const AcceptingEvents&) = delete;
    AcceptingEvents& operator=(const AcceptingEvents&) = delete;
    ~AcceptingEvents();
};

/// Takes one token from VT_end_flag. @return whether there was one, that is, a stop to report.
bool takeStopToken();

/// What a pass does when its poll has shown a stop.
void acknowledgeStop();

enum class PollOutcome {
    kNoQueue,
    kUnchanged,
    kReopened,  ///< The context's tracks were closed for a pause and are open again.
    kNotReopened,
};

/// HandleExportEventsExt, telling what became of the tracks.
PollOutcome pollExportEvents(WY_ContextInfo* context, uint32_t startTime, const sElement* item);

}  // namespace nuvorel
