#pragma once

#include "blit/core/blitter.h"
#include "nuvorel/platform/zelmar_scaler.h"

namespace nuvorel::blit {

/// What is behind a handle of libzelmarmblit.so or libzelmarqmix.so. Each step answers 0, or -1 when it is refused or
/// out of turn; config starts afresh at any time.
class ExclusiveScaler {
public:
    /// @return the scaler behind a handle.
    static ExclusiveScaler& of(void* handle) { return *static_cast<ExclusiveScaler*>(handle); }

    int32_t config(const ZelmarImage& source, const ZelmarImage& destination);
    int32_t run(ZelmarImage& source, ZelmarImage& destination);
    /// The pixels are written only now, so that a caller who does not wait gets none.
    int32_t wait();
    int32_t stop();

    const Job& job() const { return job_; }

private:
    enum class State { kIdle, kConfigured, kRunning, kDone };

    bool advance(State from, State to);

    State state_ = State::kIdle;
    Job job_;
    Blitter blitter_;
};

}  // namespace nuvorel::blit
