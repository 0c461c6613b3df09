// The scale-factor bands of a granule as one list, whatever the kind of block.
#pragma once

#include <cstdint>
#include <span>

#include "layer3/side_info.h"
#include "tables/scale_factor_bands.h"

namespace nuvorel::mp3 {

inline constexpr int kLongBands = 22;
inline constexpr int kShortBands = 13;

/// A long band, or one window of a short one: the lines that share a scale factor.
struct Band {
    static constexpr uint8_t kLong = kShortWindows;

    uint16_t start;  ///< In the order of the stream, where the windows of a short band follow each other.
    uint8_t width;
    uint8_t window;
    /// The sub-bands that the lines up to here reach: once the windows are interleaved, or alias reduction has spread
    /// the lines upward.
    uint8_t subbandLimit;

    bool isLong() const { return window == kLong; }
    int end() const { return start + width; }
    std::span<int32_t> of(Granule& lines) const { return std::span(lines).subspan(start, width); }
};

/// In the order of the scale factors.
using Bands = std::span<const Band>;

Bands tolv_mmc_mp3_bandInfo(int rateIndex, BlockKind kind);

}  // namespace nuvorel::mp3
