#pragma once

#include <cstdint>

/// A Ken Burns rectangle in the caller's coordinates: left, top, right, bottom.
struct KBFrameRect {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
};
