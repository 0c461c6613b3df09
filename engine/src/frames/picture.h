// Views of the pictures that an ICImageDef describes. Kernels take them by value: the compiler must assume that a byte
// store changes whatever it can reach through a reference, which keeps it from vectorising.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "nuvorel/ICImageDef.h"

namespace nuvorel::frames {

/// What the pixel functions answer.
enum PixelResult : int32_t { kRefused = 0, kDone = 1 };

/// The Cb and Cr of grey.
inline constexpr uint8_t kNeutralChroma = 128;

constexpr uint8_t saturate(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

/// A grid of samples that lie `kStep` bytes apart within a row.
template <int kStep>
struct Samples {
    uint8_t* first;
    int width;
    int height;
    ptrdiff_t stride;

    bool empty() const { return width == 0 || height == 0; }
    uint8_t* row(int y) const { return first + y * stride; }
    uint8_t& at(int x, int y) const { return row(y)[ptrdiff_t{x} * kStep]; }
    Samples part(int x, int y, int columns, int rows) const { return {&at(x, y), columns, rows, stride}; }

    void fill(uint8_t value) const {
        const Samples samples = *this;
        for (int y = 0; y < samples.height; ++y) {
            for (int x = 0; x < samples.width; ++x) samples.at(x, y) = value;
        }
    }
};

using Plane = Samples<1>;

/// A 4:2:0 picture. Only whole 2x2 blocks have chroma.
template <int kChromaStep>
struct YuvPicture {
    Plane luma;
    Samples<kChromaStep> cb;
    Samples<kChromaStep> cr;

    /// The same bytes, read with Cr in the place of Cb.
    YuvPicture crFirst() const { return {luma, cr, cb}; }
};

using Planar = YuvPicture<1>;
using SemiPlanar = YuvPicture<2>;

/// Calls `visit(x, y)` for the four pixels of a 2x2 block, row by row.
template <class Visit>
void forEachPixelOfBlock(int column, int row, Visit visit) {
    for (int y = 2 * row; y < 2 * row + 2; ++y) {
        for (int x = 2 * column; x < 2 * column + 2; ++x) visit(x, y);
    }
}

inline bool hasPixels(const ICImageDef* image) {
    return image != nullptr && image->imgPtr != nullptr;
}

/// For the functions that find the chroma at uvPtr.
inline bool hasBothPlanes(const ICImageDef* image) {
    return hasPixels(image) && image->uvPtr != nullptr;
}

inline bool isEmpty(const ICImageDef& image) {
    return image.uWidth == 0 || image.uHeight == 0;
}

inline bool isEvenSized(const ICImageDef& image) {
    return image.uWidth % 2 == 0 && image.uHeight % 2 == 0;
}

inline bool sameSize(const ICImageDef& a, const ICImageDef& b) {
    return a.uWidth == b.uWidth && a.uHeight == b.uHeight;
}

inline bool fitsInside(const ICImageDef& inner, const ICImageDef& outer) {
    return inner.uWidth <= outer.uWidth && inner.uHeight <= outer.uHeight;
}

inline bool hasPixelsOfEvenSize(const ICImageDef* image) {
    return hasPixels(image) && isEvenSized(*image);
}

inline bool havePixelsOfOneEvenSize(const ICImageDef* a, const ICImageDef* b) {
    return hasPixelsOfEvenSize(a) && hasPixels(b) && sameSize(*a, *b);
}

inline uint64_t pixelCount(const ICImageDef& image) {
    return uint64_t{image.uWidth} * image.uHeight;
}

inline uint64_t yuvBytes(const ICImageDef& image) {
    return pixelCount(image) * 3 / 2;
}

/// @return a picture like `model` in other memory.
inline ICImageDef withPixels(const ICImageDef& model, uint8_t* pixels) {
    return {model.uWidth, model.uHeight, model.eFormat, pixels, nullptr};
}

/// Copies the first `bytes` of one picture to another, which may be the same.
inline void copyPixels(const ICImageDef& from, const ICImageDef& to, uint64_t bytes) {
    if (to.imgPtr != from.imgPtr) std::memmove(to.imgPtr, from.imgPtr, static_cast<size_t>(bytes));
}

inline uint8_t* behindLuma(const ICImageDef& image) {
    return image.imgPtr + pixelCount(image);
}

/// Makes a 4:2:0 picture of either layout grey.
inline void clearChroma(const ICImageDef& image) {
    std::fill(behindLuma(image), image.imgPtr + yuvBytes(image), kNeutralChroma);
}

template <int kPixelBytes>
Samples<kPixelBytes> pixelsOf(const ICImageDef& image) {
    const auto width = static_cast<int>(image.uWidth);
    return {image.imgPtr, width, static_cast<int>(image.uHeight), ptrdiff_t{width} * kPixelBytes};
}

inline Plane lumaOf(const ICImageDef& image) {
    return pixelsOf<1>(image);
}

inline Planar planar(const ICImageDef& image) {
    const Plane luma = lumaOf(image);
    const auto chromaAt = [&](uint8_t* first) { return Plane{first, luma.width / 2, luma.height / 2, luma.width / 2}; };
    return {luma, chromaAt(behindLuma(image)), chromaAt(behindLuma(image) + pixelCount(image) / 4)};
}

inline SemiPlanar semiPlanar(const ICImageDef& image, uint8_t* chroma) {
    const Plane luma = lumaOf(image);
    const auto chromaAt = [&](uint8_t* first) {
        return Samples<2>{first, luma.width / 2, luma.height / 2, luma.width};
    };
    return {luma, chromaAt(chroma), chromaAt(chroma + 1)};
}

inline SemiPlanar semiPlanar(const ICImageDef& image) {
    return semiPlanar(image, behindLuma(image));
}

}  // namespace nuvorel::frames
