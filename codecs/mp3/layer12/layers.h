// Layers I and II. Each decodes a whole frame from behind its CRC, whatever the bits are.
#pragma once

#include <span>

#include "common/bit_reader.h"
#include "common/frame.h"
#include "tables/allocations.h"

namespace nuvorel::mp3 {

void tolv_mmc_mp3_doLayer1(const Frame& frame, BitReader& bits);
void tolv_mmc_mp3_doLayer2(const Frame& frame, BitReader& bits);

/// The table that a Layer II frame with this header uses; a free-format header must have its frame length.
std::span<const AllocationRun> allocationTableOf(const FrameHeader& header);

}  // namespace nuvorel::mp3
