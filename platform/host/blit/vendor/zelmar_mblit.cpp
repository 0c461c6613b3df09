// Stands in for libzelmarmblit.so.
#include "blit/machine/calls.h"
#include "blit/vendor/exclusive_scaler.h"

using namespace nuvorel::blit;

void* zelmar_mbt_create_exclusive(int32_t /*device*/, int32_t /*mode*/, int32_t /*outputMode*/, int32_t /*allowDrm*/) {
    return admitCall(__func__) ? new ExclusiveScaler : nullptr;
}

void zelmar_mbt_destroy(void* handle) {
    delete &ExclusiveScaler::of(handle);
}

int32_t zelmar_mbt_config_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).config(*source, *destination) : -1;
}

int32_t zelmar_mbt_run_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).run(*source, *destination) : -1;
}

int32_t zelmar_mbt_wait_frame_done_exclusive(void* handle) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).wait() : -1;
}

int32_t zelmar_mbt_stop_exclusive(void* handle) {
    return admitCall(__func__) ? ExclusiveScaler::of(handle).stop() : -1;
}
