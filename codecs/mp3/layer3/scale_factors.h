#pragma once

#include "layer3/side_info.h"

namespace nuvorel::mp3 {

// Both read a factor for each band of the granule. The top band has none in the stream and gets 0.

/// MPEG-1. In the second granule `factors` still holds those of the first, some of which may be kept.
void tolv_mmc_mp3_III_getScaleFactors_1(BitReader& bits, const GranuleInfo& info, ScaleFactors& factors);

/// The low rates, where scalefac_compress also tells the preflag. `intensity` is for the right channel's positions.
void tolv_mmc_mp3_III_getScaleFactors_2(BitReader& bits, GranuleInfo& info, bool intensity, ScaleFactors& factors);

}  // namespace nuvorel::mp3
