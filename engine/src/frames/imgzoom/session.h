// What the zoom's files and the Ken Burns effect share about a session.
#pragma once

#include <cstdint>

#include "nuvorel/imgzoom.h"

namespace nuvorel::frames {

/// How many times a session enlarges `picture`, so that deep zooms still have pixels to show.
uint32_t workingFactor(const ICImageDef& picture);

/// The size of a display picture, whose chroma also covers an odd last column and row.
uint64_t displayBytes(const ICImageDef& display);

inline ZHandle* sessionOf(ZHandle** handle) {
    return handle != nullptr ? *handle : nullptr;
}

}  // namespace nuvorel::frames
