#pragma once

#include "nuvorel/platform/c2d.h"
#include "nuvorel/platform/gsl.h"

namespace nuvorel::postproc {

/// The entry points that the QCOM back end calls; all null while it is not created.
struct C2dLibraries {
    void* libc2d2;
    decltype(&c2dCreateSurface) createSurface;
    decltype(&c2dDestroySurface) destroySurface;
    decltype(&c2dDraw) draw;
    decltype(&c2dFinish) finish;

    void* libgsl;
    decltype(&gsl_library_open) open;
    decltype(&gsl_memory_alloc_pure) allocate;
    decltype(&gsl_memory_free_pure) free;
    decltype(&gsl_memory_write) write;
    decltype(&gsl_memory_read) read;
    decltype(&gsl_memory_write_multiple) writeRows;
    decltype(&gsl_memory_read_multiple) readRows;

    bool isLoaded() const { return libgsl != nullptr; }
};

const C2dLibraries& c2d();

}  // namespace nuvorel::postproc
