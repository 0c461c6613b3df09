// What several families of effects share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "services/heap.h"

namespace nuvorel::frames {

/// Runs `effect(input, output)`, where the output is the pixels of `out` at the size of `in`.
template <class Effect>
PixelResult applyEffect(const ICImageDef* in, const ICImageDef* out, Effect effect) {
    if (!hasPixels(in) || !hasPixels(out)) return kRefused;
    effect(*in, withPixels(*in, out->imgPtr));
    return kDone;
}

template <class Effect>
PixelResult applyEffectIfEven(const ICImageDef* in, const ICImageDef* out, Effect effect) {
    return hasPixelsOfEvenSize(in) ? applyEffect(in, out, effect) : kRefused;
}

/// Has `effect(picture, working)` draw a zeroed working picture of `bytes`, which then replaces that much of `picture`.
/// @return kRefused, with the picture unchanged, when memory is exhausted.
template <class Effect>
PixelResult applyThroughWorkingPicture(const ICImageDef& picture, uint64_t bytes, Effect effect) {
    auto pixels = HeapArray<uint8_t>::zeroed(bytes);
    if (!pixels) return kRefused;
    const ICImageDef working = withPixels(picture, pixels.data());
    effect(picture, working);
    copyPixels(working, picture, bytes);
    return kDone;
}

/// The level of a flat area in an embossed picture.
inline constexpr int kEmbossFlat = 127;

/// @return the sum of the eight samples around one that is not on the border.
inline int sumOfNeighbours(Plane plane, int x, int y) {
    const auto threeOf = [&](int row) { return plane.at(x - 1, row) + plane.at(x, row) + plane.at(x + 1, row); };
    return threeOf(y - 1) + plane.at(x - 1, y) + plane.at(x + 1, y) + threeOf(y + 1);
}

/// @return a random change of a sample, within half of `amplitude` either way.
inline int drawNoise(uint32_t amplitude) {
    // Larger changes saturate all the same.
    return static_cast<int>(std::clamp((wy_normalized_rand() - 0.5) * amplitude, -255.0, 255.0));
}

/// Raises a component to the top of its band, of which there are 2^levels. The darkest band keeps its detail.
class Posterizer {
public:
    explicit Posterizer(uint32_t levels) : lowBits_(255 >> std::clamp<uint32_t>(levels, 1, 8)) {}

    int operator()(int component) const { return component > lowBits_ ? component | lowBits_ : component; }

private:
    int lowBits_;
};

/// floor(2^24 / i^2), and 2^24 for 0.
constexpr uint32_t DIV(uint32_t i) {
    return static_cast<uint32_t>((uint64_t{1} << 24) / std::max<uint64_t>(uint64_t{i} * i, 1));
}

/// @return the factor that takes the squared distance from the middle of `side` to at most 2^30 at its ends.
constexpr uint32_t falloffScale(int side) {
    return DIV((side / 2 + 7) >> 3);
}

}  // namespace nuvorel::frames
