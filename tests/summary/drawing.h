#pragma once

#include "support/files.h"

namespace nuvorel::test {

/// Grey pixels, row by row.
struct Drawing {
    int width;
    int height;
    Bytes pixels;

    Drawing(int columns, int rows, uint8_t level = 90) : width(columns), height(rows), pixels(columns * rows, level) {}

    /// Paints a softly shaded head whose eyes are `eyeDistance` apart, with (`x`, `y`) halfway between them.
    Drawing& face(double x, double y, double eyeDistance);
};

}  // namespace nuvorel::test
