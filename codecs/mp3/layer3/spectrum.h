#pragma once

#include <span>

#include "layer3/bands.h"

namespace nuvorel::mp3 {

/// One channel of a granule on its way from the Huffman decoder to the hybrid filter bank.
struct Spectrum {
    Granule& lines;
    ScaleFactors& factors;
    GranuleInfo& info;
    Bands bands;
    /// The sub-bands from here on are all 0, and stay so through reordering and alias reduction.
    int subbandLimit = 0;
    /// The fractional bits of every line: block floating point.
    int q = 0;

    std::span<int32_t> used() const { return std::span(lines).first(subbandLimit * kGranuleSlots); }
};

}  // namespace nuvorel::mp3
