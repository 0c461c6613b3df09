// The rising halves of the windows, in Q15. A falling half is the rising one read backwards.
#pragma once

#include <array>
#include <cstdint>

#include "common/syntax.h"

namespace nuvorel::aac {

extern const std::array<int16_t, kFrameLength> kSineLongWindow;
extern const std::array<int16_t, kShortLength> kSineShortWindow;
extern const std::array<int16_t, kFrameLength> kKbdLongWindow;
extern const std::array<int16_t, kShortLength> kKbdShortWindow;

}  // namespace nuvorel::aac
