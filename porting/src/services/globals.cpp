/*
 * Defines the process-wide flags and the chip name, and answers questions about the chip by
 * comparing the start of that name.
 */
#include "nuvorel/globals.h"

#include "services/chip.h"

uint8_t isUserBinary = 0;
uint8_t vs_isUserBinary = 0;
char curr_target[93] = {};
uint32_t chipType = 0;
std::atomic<uint32_t> VT_end_flag = 0;

namespace nuvorel {

bool chipNameBeginsWith(std::string_view prefix) {
    // Spans the whole array, so no terminator is needed; while curr_target is all zeros no chip
    // name matches.
    return std::string_view(curr_target, sizeof curr_target).starts_with(prefix);
}

bool chipHasAlignedPlanes() {
    return chipNameBeginsWith("msm8974") || chipNameBeginsWith("msm8226") || chipNameBeginsWith("apq8084");
}

}  // namespace nuvorel
