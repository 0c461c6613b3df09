#pragma once

#include <cstdint>

#include "nuvorel/platform/ion.h"

namespace nuvorel::postproc {

/// One mapped buffer of libion_zelmar.so. It belongs to a process-wide back end, so only release() gives it back.
class IonRegion {
public:
    /// @return whether the library has every entry point.
    bool loadIonSymbols(void* library);

    /// @return false, logged, on failure; release() then gives back what was taken.
    bool allocate(uint32_t size);
    void release();

    uint8_t* address() const { return address_; }
    uint32_t size() const { return size_; }

private:
    decltype(&ion_client_create) createClient_ = nullptr;
    decltype(&ion_client_destroy) destroyClient_ = nullptr;
    decltype(&ion_alloc) alloc_ = nullptr;
    decltype(&ion_free) free_ = nullptr;
    decltype(&ion_map) map_ = nullptr;
    decltype(&ion_unmap) unmap_ = nullptr;

    int32_t client_ = -1;
    int32_t buffer_ = -1;
    uint32_t size_ = 0;
    uint8_t* address_ = nullptr;
};

}  // namespace nuvorel::postproc
