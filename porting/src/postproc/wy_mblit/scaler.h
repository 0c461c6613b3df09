// The KELM and Zelmar3 back ends: an exclusive scaler over one ION region.
#pragma once

#include <cstdint>

#include "nuvorel/platform/zelmar_scaler.h"
#include "postproc/conversion.h"
#include "postproc/wy_mblit/ion_region.h"
#include "services/heap.h"

namespace nuvorel::postproc {

/// All that tells the two apart.
struct ScalerModel {
    const char* library;
    const char* symbolPrefix;
    bool padsSourceHeight;
    bool writesBelowWindow;

    // Names for the log.
    const char* libraryName;
    const char* ionLoader;
    const char* scalerLoader;
    const char* creator;
    const char* worker;
};

struct ScalerSurface : HeapAllocated {
    uint32_t slot = 0;
    uint8_t* destination = nullptr;
    uint8_t* source = nullptr;
    HeapArray<uint8_t> intermediate;  ///< Made by the first conversion that takes more than one pass.
};

class Scaler {
public:
    explicit constexpr Scaler(const ScalerModel& model) : model_(model) {}

    bool create();
    void destroy();

    HwPPHandle createSurface() const;
    static bool destroySurface(HwPPHandle handle);

    enum class Passes { kOne, kAsNeeded };
    bool convert(const Conversion& conversion, Passes passes) const;

private:
    bool loadLibraries();
    bool loadScalerSymbols(void* library);
    bool openHandle();

    /// Converts into `window` of the output, whatever the conversion says of the aspect ratio.
    bool runPass(const Conversion& pass, const Rect& window) const;
    bool runFrame(ZelmarImage& source, ZelmarImage& destination) const;
    /// Converts into the surface's intermediate picture, and makes that the input of `conversion`.
    bool runIntermediatePass(Conversion& conversion, Size size) const;

    const ScalerModel& model_;
    IonRegion region_;
    void* handle_ = nullptr;

    decltype(&zelmar_mbt_create_exclusive) create_ = nullptr;
    decltype(&zelmar_mbt_destroy) destroy_ = nullptr;
    decltype(&zelmar_mbt_config_exclusive) config_ = nullptr;
    decltype(&zelmar_mbt_run_exclusive) run_ = nullptr;
    decltype(&zelmar_mbt_wait_frame_done_exclusive) wait_ = nullptr;
    decltype(&zelmar_mbt_stop_exclusive) stop_ = nullptr;
};

}  // namespace nuvorel::postproc
