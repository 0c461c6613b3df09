// Chooses between long and short windows, from a look at the frame after the one being coded.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/channel.h"

namespace nuvorel::aac {

/// The high-pass energy of each quarter of a frame.
struct QuarterEnergies {
    std::array<int32_t, 4> values;
    int exponent;
};

struct AttackDetector {
    bool firstCall = true;
    QuarterEnergies previous{};
};

/// @return whether a quarter of `current`, or of the frame before, has over nine times the energy of its predecessor.
bool AACEnc_BlocktypeCal(AttackDetector& detector, const SampleFrame& newer, const SampleFrame& current);

void AACEnc_BlockSwitch(AACEncChannelStream& stream, bool attack);

}  // namespace nuvorel::aac
