// Choosing the indices that describe a frame's LSPs.
#pragma once

#include <cstdint>
#include <span>

#include "common/frame.h"
#include "common/lsf_coding.h"

namespace nuvorel::amrnb {

/// Writes three indices. `mode` is any but MR122.
void Q_plsf_3(AMRNBMode mode, const Lsf& lsf, const Lsf& prediction, std::span<int16_t> indices);

/// Writes five indices.
void Q_plsf_5(const LsfPair& lsf, const Lsf& prediction, std::span<int16_t> indices);

/// The index of the sidPrediction that is closest to `lsf`.
int nearestSidPrediction(const Lsf& lsf);

}  // namespace nuvorel::amrnb
