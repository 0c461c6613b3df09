// Still pictures in memory.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "services/heap.h"

namespace nuvorel {

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;

    /// Saturates far above anything that can be allocated, so that it can be multiplied by a pixel's bytes.
    uint64_t area() const { return std::min(uint64_t{width} * height, uint64_t{1} << 32); }
    uint64_t nv12Bytes() const { return area() * 3 / 2; }
    uint64_t rgb565Bytes() const { return area() * 2; }
    uint64_t rgb888Bytes() const { return area() * 3; }

    bool operator==(const PictureSize&) const = default;
};

/// Describes `pixels`, with any chroma right behind the first plane.
inline ICImageDef describePicture(PictureSize size, enumImageFormat format, uint8_t* pixels) {
    return {size.width, size.height, format, pixels, pixels + size.area()};
}

/// Rows of pixels without gaps between them.
struct Picture {
    PictureSize size;
    HeapArray<uint8_t> pixels;
};

enum class FitResult { kDone, kNoMemory, kNotConverted, kNotFitted };

/// One of the conversions from RGB to semi-planar.
using RgbConversion = int32_t (*)(const ICImageDef* in, ICImageDef* out);

/// Converts `rgb`, less an odd last row or column, and fits it between black bars into the semi-planar `out`.
FitResult fitAsNv12(Picture& rgb, RgbConversion convert, ICImageDef& out);

}  // namespace nuvorel
