// The life of the QCOM back end and of its surfaces.
#include <algorithm>
#include <array>
#include <cinttypes>

#include "nuvorel/platform/vendor_library.h"
#include "postproc/back_ends.h"
#include "postproc/log.h"
#include "postproc/symbols.h"
#include "postproc/wy_c2d2/libraries.h"
#include "postproc/wy_c2d2/staged_picture.h"

namespace nuvorel::postproc {
namespace {

// createPP_QCOM assigns this as a whole after both libraries have resolved, which is why
// isLoaded() can look at libgsl alone and still vouch for the C2D entry points.
constinit C2dLibraries libraries{};

/// The staging buffer's address.
constexpr uintptr_t temp_buffer = 0;

/// Never called, but a library that lacks one is not of the kind that this back end was written for.
constexpr std::array kFurtherC2dSymbols = {"c2dReadSurface", "c2dWriteSurface", "c2dFillSurface", "c2dFlush"};

bool loadC2DSymbols(C2dLibraries& loaded) {
    void* library = loaded.libc2d2;
    const bool found = lookUp(library, "c2dCreateSurface", loaded.createSurface) &&
                       lookUp(library, "c2dDestroySurface", loaded.destroySurface) &&
                       lookUp(library, "c2dDraw", loaded.draw) && lookUp(library, "c2dFinish", loaded.finish) &&
                       std::all_of(kFurtherC2dSymbols.begin(), kFurtherC2dSymbols.end(),
                                   [library](const char* name) { return dlsym(library, name) != nullptr; });
    if (!found) LOG_C2D2("[HWPP] %s ::dlsym ERROR", "mmBool loadC2DSymbols(void*)");
    return found;
}

bool loadGslSymbols(C2dLibraries& loaded) {
    void* library = loaded.libgsl;
    const bool found =
        lookUp(library, "gsl_memory_alloc_pure", loaded.allocate) &&
        lookUp(library, "gsl_memory_free_pure", loaded.free) && lookUp(library, "gsl_memory_write", loaded.write) &&
        lookUp(library, "gsl_memory_read", loaded.read) &&
        lookUp(library, "gsl_memory_write_multiple", loaded.writeRows) &&
        lookUp(library, "gsl_memory_read_multiple", loaded.readRows) &&
        lookUp(library, "gsl_library_open", loaded.open) && dlsym(library, "gsl_library_close") != nullptr;
    if (!found) LOG_C2D2("%s: dlsym ERROR", "createPP_QCOM");
    return found;
}

}  // namespace

const C2dLibraries& c2d() {
    return libraries;
}

mmBool createPP_QCOM() {
    // A repeated call keeps the table that is there, so one destroyPP_QCOM undoes any number of
    // calls.
    if (libraries.isLoaded()) return 1;
    // The entry points are gathered in a local copy. A failure on the way leaves the shared table
    // all null, so isLoaded() stays false and a later call starts afresh.
    C2dLibraries loaded{};
    loaded.libc2d2 = platform::openVendorLibrary("libC2D2.so");
    if (loaded.libc2d2 == nullptr) {
        LOG_C2D2("[HWPP] createPP_QCOM : could not dlopen libc2d2.so: %s", dlerror());
        return 0;
    }
    if (!loadC2DSymbols(loaded)) {
        LOG_C2D2("[HWPP]failed to load C2D symbols");
        return 0;
    }
    loaded.libgsl = platform::openVendorLibrary("libgsl.so");
    if (loaded.libgsl == nullptr) {
        LOG_C2D2("[HWPP] createPP_QCOM: could not dlopen libgsl.so: %s", dlerror());
        return 0;
    }
    if (!loadGslSymbols(loaded)) return 0;
    // A non-zero result is logged and nothing more: creation goes on and reports success.
    if (const int32_t result = loaded.open(0); result != 0) LOG_C2D2("LINK_gsl_library_open is faild : %d \n", result);

    libraries = loaded;
    LOG_C2D2("[HWPP]createPP is sucess");
    return 1;
}

mmBool destroyPP_QCOM() {
    if (libraries.isLoaded()) {
        // The handles must be closed before the table is cleared, as it holds the sole copy of
        // them. Clearing it also turns isLoaded() false, which makes StagedPicture::release() skip
        // its library calls for surfaces that are still alive.
        dlclose(libraries.libgsl);
        dlclose(libraries.libc2d2);
        libraries = {};
    }
    LOG_C2D2("[HWPP]destroyPP is success");
    return 1;
}

HwPPHandle wyHWCreateSurface_QCOM() {
    LOG_C2D2("[HWPP]wyHWCreateSurface() ENTER");
    // The pair starts with two empty pictures. Their GSL blocks and C2D surfaces come with the
    // first conversion, so a handle can be had before createPP_QCOM has run.
    HwPPHandle surface = new C2dSurfacePair;
    if (surface == nullptr) {
        LOG_C2D2("[HWPP]wyHWCreateSurface Create handle fail");
        return nullptr;
    }
    LOG_C2D2("[HWPP]wyHWCreateSurface EXIT : Handle: %p", surface);
    return surface;
}

mmBool wyHWDestorySurface_QCOM(HwPPHandle surface) {
    LOG_C2D2("[HWPP]vs_DestorySurface ENTER Handle: %p", surface);
    if (surface == nullptr) {
        LOG_C2D2("[HWPP]wyHWDestorySurface c2d_handle NULL");
        return 0;
    }
    // The cast gives delete the real type, so that the destructors of both pictures run and
    // release their surfaces and blocks. After destroyPP_QCOM they merely forget them.
    delete static_cast<C2dSurfacePair*>(surface);
    return 1;
}

mmBool getQMIXbuffer(uintptr_t* buffer) {
    *buffer = temp_buffer;
    LOG_C2D2("getQMIXbuffer called temp_buffer %" PRIxPTR, temp_buffer);
    return 1;
}

}  // namespace nuvorel::postproc
