#pragma once

#include <cstdint>

#include "nuvorel/result_codes.h"
#include "services/log.h"

namespace nuvorel {

/// The delTrackObject of the interface called `interfaceName`.
template <class Interface>
uint32_t deleteTrack(const char* interfaceName, Interface* track) {
    LOG_VERBOSE("%s::delTrackObject begin", interfaceName);
    delete track;
    LOG_VERBOSE("%s::delTrackObject end", interfaceName);
    return kSuccess;
}

}  // namespace nuvorel
