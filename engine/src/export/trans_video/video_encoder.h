#pragma once

#include <cstdint>

#include "nuvorel/KrMediaInfo.h"

namespace nuvorel {

/// @return the encoder set-up for VtOutFileProperties, with sync frames that many seconds apart.
KrVideoMediaInfo encoderSettings(uint32_t syncInterval);

}  // namespace nuvorel
