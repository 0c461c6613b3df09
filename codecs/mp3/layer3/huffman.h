#pragma once

#include "layer3/side_info.h"

namespace nuvorel::mp3 {

struct HuffmanResult {
    int lines;     ///< Every value from here on is 0.
    bool overran;  ///< The scale factors and the pairs took more bits than the granule has.
};

/// Decodes the quantised values of a granule whose bits end at position `end`, and leaves the reader there.
HuffmanResult tolv_mmc_mp3_III_dequantizeSample(BitReader& bits, int end, const GranuleInfo& info, Granule& values);

}  // namespace nuvorel::mp3
