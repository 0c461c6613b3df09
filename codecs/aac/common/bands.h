// What depends on the sampling frequency index.
#pragma once

#include <cstdint>
#include <span>

#include "common/syntax.h"

namespace nuvorel::aac {

inline constexpr int kRateCount = 12;
inline constexpr int kMaxLongBands = 51;
inline constexpr int kMaxShortBands = 15;

/// The scalefactor bands of one window.
struct BandLayout {
    std::span<const uint16_t> edges;  ///< The first line of each band, then the end.
    int tnsMaxBands;

    constexpr int count() const { return static_cast<int>(edges.size()) - 1; }
    constexpr int width(int band) const { return edges[band + 1] - edges[band]; }
};

/// @return 0 for the indices that name no rate.
uint32_t sampleRateOf(int rateIndex);
/// @return the index of the nearest standard rate.
int aacenc_GetSRIndex(uint32_t sampleRate);
const BandLayout& bandLayout(int rateIndex, WindowSequence sequence);

}  // namespace nuvorel::aac
