#pragma once

#include <cstdint>

#include "services/arithmetic.h"

namespace nuvorel::postproc {

/// The hardware works in blocks, squares of this many pixels.
inline constexpr int32_t kBlockSide = 16;

struct Size {
    int32_t width = 0;
    int32_t height = 0;

    int32_t area() const { return width * height; }
    Size transposed() const { return {height, width}; }
    Size inWholeBlocks() const { return {alignUp(width, kBlockSide), alignUp(height, kBlockSide)}; }
    bool operator==(const Size&) const = default;
};

struct Rect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    static Rect covering(Size size) { return {0, 0, size.width, size.height}; }

    Size size() const { return {width, height}; }
    Rect transposed() const { return {y, x, height, width}; }
};

/// A side that the engine chooses is a whole number of blocks, unless it is shorter than one.
constexpr int32_t roundSide(int32_t side) {
    return side > kBlockSide ? alignUp(side, kBlockSide) : side;
}

constexpr bool isSideways(uint32_t rotation) {
    return rotation == 90 || rotation == 270;
}

/// Takes a size or rectangle from the terms of the picture before its rotation to those after it, or back.
template <class Shape>
Shape exchangeIfSideways(const Shape& shape, uint32_t rotation) {
    return isSideways(rotation) ? shape.transposed() : shape;
}

}  // namespace nuvorel::postproc
