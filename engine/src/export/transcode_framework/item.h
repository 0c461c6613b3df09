#pragma once

#include <cstdint>

#include "nuvorel/export_properties.h"
#include "nuvorel/storyboard.h"

namespace nuvorel {

/// The length of an item on the time line.
inline uint32_t windowOf(const sElement& item) {
    return item.End_time > item.Start_time ? item.End_time - item.Start_time : 0;
}

/// Exports one item: its frames from the context's element track, which it closes, and then its sound.
/// @return 1; 2 a null argument or an end time of 0; the failure of either pass.
uint32_t VT_Op_Elm(const sElement* item, WY_ContextInfo* context, VT_file_properties* request);

}  // namespace nuvorel
