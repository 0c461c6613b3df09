#pragma once

#include <array>
#include <cstdint>

namespace nuvorel::amrnb {

/// Four bands of 250 Hz, four of 500 Hz, and the last from 3 to 4 kHz.
inline constexpr int kBands = 9;
using BandLevels = std::array<int16_t, kBands>;

/// Measures a frame in the voice detector's bands, with a tree of half-band filters made of all-pass sections.
class FilterBank {
public:
    /// The sum of magnitudes in each band, over the 160 `samples` and the last fifth of the frame before.
    BandLevels measure(const int16_t* samples);

private:
    /// The all-pass memories of the two phases of each split.
    std::array<std::array<int16_t, 2>, kBands - 1> memories_{};
    BandLevels tails_{};
};

}  // namespace nuvorel::amrnb
