// What the YUV and RGB565 scalers share: positions in Q9, cut to eighths of a pixel, and the output window.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "frames/picture.h"

namespace nuvorel::frames {

/// The scalers and the zoom count pixels in 16 bits.
inline constexpr uint32_t kLongestSide = 0xFFFF;

inline ICImageDef withSixteenBitSides(ICImageDef image) {
    image.uWidth &= kLongestSide;
    image.uHeight &= kLongestSide;
    return image;
}

inline bool isScalable(const ICImageDef* in, const ICImageDef* out, enumImageFormat format) {
    return hasPixels(in) && hasPixels(out) && !isEmpty(withSixteenBitSides(*in)) && in->eFormat == format &&
           out->eFormat == format;
}

inline constexpr int kPhases = 8;

/// The two source samples between which an output sample lies.
struct Tap {
    int first;
    int second;
    int phase;  ///< Eighths of the way from the first to the second.
};

/// Maps the output's samples to the source's along one direction.
class Axis {
public:
    /// The step is truncated and spans one sample less than the source, so even equal sizes are resampled.
    Axis(int sourceSize, int outputSize)
        : step_(((sourceSize - 1) << kFractionBits) / outputSize), lastSample_(sourceSize - 1) {}

    /// The same steps through a chroma plane, which ends after `sourceSize` samples.
    Axis within(int sourceSize) const {
        Axis axis = *this;
        axis.lastSample_ = sourceSize - 1;
        return axis;
    }

    Tap tap(int index) const {
        const int eighths = (index * step_) >> (kFractionBits - kPhaseBits);
        const int first = eighths >> kPhaseBits;
        return {first, std::min(first + 1, lastSample_), eighths & (kPhases - 1)};
    }

private:
    static constexpr int kFractionBits = 9;
    static constexpr int kPhaseBits = 3;

    int step_;
    int lastSample_;
};

struct Weights {
    static constexpr int kSumBits = 6;

    uint8_t topLeft;
    uint8_t topRight;
    uint8_t bottomRight;
    uint8_t bottomLeft;
};

/// Entry yPhase + 8 x xPhase. The four weights of an entry add up to 64.
inline constexpr auto bWeights = [] {
    std::array<Weights, kPhases * kPhases> table{};
    for (int x = 0; x < kPhases; ++x) {
        for (int y = 0; y < kPhases; ++y) {
            const auto product = [](int a, int b) { return static_cast<uint8_t>(a * b); };
            table[y + kPhases * x] = {product(kPhases - x, kPhases - y), product(x, kPhases - y), product(x, y),
                                      product(kPhases - x, y)};
        }
    }
    return table;
}();

inline Weights weightsOf(Tap column, Tap row) {
    return bWeights[row.phase + kPhases * column.phase];
}

struct Window {
    int x;
    int y;
    int width;
    int height;

    bool empty() const { return width == 0 || height == 0; }
};

/// Reads the bits `mask` of a caller's x, y, width and height; null stands for the whole of `out`.
/// @return nothing for a window that does not lie inside `out`.
inline std::optional<Window> windowInside(const ICImageDef& out, const uint32_t* values, uint32_t mask = UINT32_MAX) {
    const uint32_t whole[] = {0, 0, out.uWidth, out.uHeight};
    if (values == nullptr) values = whole;
    const uint32_t x = values[0] & mask;
    const uint32_t y = values[1] & mask;
    const uint32_t width = values[2] & mask;
    const uint32_t height = values[3] & mask;
    if (uint64_t{x} + width > out.uWidth || uint64_t{y} + height > out.uHeight) return std::nullopt;
    return Window{static_cast<int>(x), static_cast<int>(y), static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace nuvorel::frames
