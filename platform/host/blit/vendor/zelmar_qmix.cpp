// Stands in for libzelmarqmix.so.
#include "blit/machine/calls.h"
#include "blit/vendor/exclusive_scaler.h"

using namespace nuvorel::blit;

namespace {

/// The block may write below its window. This one always does, so that a caller who forgets it is found out.
void spoilRowsBelowWindow(const Job& job) {
    constexpr uint32_t kMagenta = 0x6ACADE;
    // A chroma row that the window shares with the row below it belongs to the picture.
    const int top = (job.window.y + job.window.height + 1) / 2 * 2;
    const Rect rows{job.window.x, top, job.window.width, 2};
    if (isWritable(job.target, rows)) fill(job.target, rows, kMagenta);
}

}  // namespace

void* zelmar_qmix_create_exclusive(int32_t /*device*/, int32_t /*mode*/, int32_t /*outputMode*/, int32_t /*allowDrm*/) {
    return admitCall(__func__) ? new ExclusiveScaler : nullptr;
}

void zelmar_qmix_destroy(void* handle) {
    delete &ExclusiveScaler::of(handle);
}

int32_t zelmar_qmix_config_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).config(*source, *destination) : -1;
}

int32_t zelmar_qmix_run_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).run(*source, *destination) : -1;
}

int32_t zelmar_qmix_wait_frame_done_exclusive(void* handle) {
    ExclusiveScaler& scaler = ExclusiveScaler::of(handle);
    if (!admitCall(__func__) || scaler.wait() < 0) return -1;
    spoilRowsBelowWindow(scaler.job());
    return 0;
}

int32_t zelmar_qmix_stop_exclusive(void* handle) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).stop() : -1;
}
