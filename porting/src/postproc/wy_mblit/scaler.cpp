// The life of the back end and of its surfaces.
#include "postproc/wy_mblit/scaler.h"

#include <cstdio>
#include <memory>

#include "nuvorel/platform/vendor_library.h"
#include "postproc/log.h"
#include "postproc/shared_region.h"
#include "postproc/symbols.h"

namespace nuvorel::postproc {
namespace {

constexpr uint32_t kExtraRegionBytes = 0x200000;
constexpr int32_t kScalerDevice = 1;

/// Serves whichever of the two back ends is chosen.
constinit SlotTable isBufferAvailable;

void* openLibrary(const char* library, const char* loggedName) {
    void* handle = platform::openVendorLibrary(library);
    if (handle == nullptr) LOG_MBLT("[HWPP]createPP : could not dlopen %s: %s", loggedName, dlerror());
    return handle;
}

bool reportSymbols(bool found, const char* loader) {
    if (!found) LOG_MBLT("[HWPP] %s ::dlsym ERROR", loader);
    return found;
}

}  // namespace

bool Scaler::loadScalerSymbols(void* library) {
    // The generic parameter lets lookUp deduce the function type of each entry point from the
    // member it fills.
    const auto load = [&](const char* suffix, auto& entry) {
        char name[64];
        // The longest name, zelmar_qmix_wait_frame_done_exclusive, has 37 characters and fits with
        // room to spare. A longer prefix or suffix would be cut off and then not be found.
        std::snprintf(name, sizeof name, "%s_%s", model_.symbolPrefix, suffix);
        return lookUp(library, name, entry);
    };
    return load("create_exclusive", create_) && load("destroy", destroy_) && load("config_exclusive", config_) &&
           load("run_exclusive", run_) && load("wait_frame_done_exclusive", wait_) && load("stop_exclusive", stop_);
}

/// The libraries are never unloaded.
bool Scaler::loadLibraries() {
    void* libion = openLibrary("libion_zelmar.so", "libion.so");
    if (libion == nullptr) return false;
    void* library = openLibrary(model_.library, model_.libraryName);
    // The chain stops at the first failure, so no symbol is looked up in a null library and one
    // loader at most is logged.
    return library != nullptr && reportSymbols(region_.loadIonSymbols(libion), model_.ionLoader) &&
           reportSymbols(loadScalerSymbols(library), model_.scalerLoader);
}

bool Scaler::openHandle() {
    printf_wy("[%s] region.buf=%p\n", model_.creator, region_.address());
    handle_ = create_(kScalerDevice, 0, 0, 0);
    if (handle_ == nullptr) LOG_MBLT("%s::zelmar_mbt_create_exclusive() fail", model_.creator);
    return handle_ != nullptr;
}

bool Scaler::create() {
    if (handle_ != nullptr) return true;  // surfaces may point into the region that there is
    if (!loadLibraries()) return false;
    // With the initial IonMemorySize this asks for 11985408 + 2097152 = 14082560 bytes. The
    // release below serves both failures: an allocation that stopped half way and a scaler that
    // would not open.
    if (!region_.allocate(regionBytes() + kExtraRegionBytes) || !openHandle()) {
        region_.release();
        return false;
    }
    printf_wy("createPP= FINISHED SUCCESS\n");
    return true;
}

void Scaler::destroy() {
    region_.release();
    // Clearing handle_ lets create() start over and keeps a second destroy() from handing the same
    // handle to the library.
    if (handle_ != nullptr) destroy_(std::exchange(handle_, nullptr));
    printf_wy("destroyPP= FINISHED SUCCESS\n");
}

HwPPHandle Scaler::createSurface() const {
    printf_wy("[HWPP]wyHWCreateSurface() ENTER");
    // Without a created back end there is no region to point into.
    if (handle_ == nullptr) return nullptr;
    std::unique_ptr<ScalerSurface> surface(new ScalerSurface);
    // The table has four slots for both back ends together, so a fifth surface is refused until
    // one is destroyed. The unique_ptr then frees the object on the early return.
    const std::optional<uint32_t> slot = surface ? isBufferAvailable.take() : std::nullopt;
    if (!slot) return nullptr;
    surface->slot = *slot;
    // Each surface gets the same two addresses. The slot limits how many there are and does not
    // select any memory.
    surface->destination = region_.address();
    surface->source = region_.address() + kDestinationBytes;
    printf_wy("src address %p, dst address %p", surface->source, surface->destination);
    return surface.release();
}

bool Scaler::destroySurface(HwPPHandle handle) {
    printf_wy("[HWPP]vs_DestorySurface ENTER Handle: %p", handle);
    // Takes ownership back, so the object is deleted on return, after its slot has been read and
    // freed. A null handle frees nothing and yields false.
    const std::unique_ptr<ScalerSurface> surface(static_cast<ScalerSurface*>(handle));
    if (surface) isBufferAvailable.release(surface->slot);
    return surface != nullptr;
}

}  // namespace nuvorel::postproc
