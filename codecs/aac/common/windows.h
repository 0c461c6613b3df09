// The rising halves of the windows, in Q15. A falling half is the rising one read backwards. The decoder shares the
// encoder's sine windows.
#pragma once

#include <array>
#include <cstdint>

#include "common/syntax.h"

namespace nuvorel::aac {

extern const std::array<int16_t, kFrameLength> AACEnc_sin_long_fixed;
extern const std::array<int16_t, kShortLength> AACEnc_sin_short_fixed;
extern const std::array<int16_t, kFrameLength> deckbd_long_fixed;
extern const std::array<int16_t, kShortLength> deckbd_short_fixed;

}  // namespace nuvorel::aac
