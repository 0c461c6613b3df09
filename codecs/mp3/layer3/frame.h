#pragma once

#include "layer3/side_info.h"

namespace nuvorel::mp3 {

struct Layer3State {
    SideInfo sideInfo{};
    std::array<Granule, kMaxChannels> overlaps{};
};

/// Decodes the main data that `state.sideInfo` describes. A granule whose first channel overruns its bits ends the
/// frame early; in the second channel the values are used as they came.
void tolv_mmc_mp3_doLayer3(const Frame& frame, BitReader& bits, Layer3State& state);

}  // namespace nuvorel::mp3
