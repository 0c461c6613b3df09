// Searching the algebraic codebooks.
#pragma once

#include <cstdint>
#include <span>

#include "encoder/subframe.h"

namespace nuvorel::amrnb {

/// Finds the pulses that match `target` best when they are sharpened by `sharpening` (Q14) at `lag`, and appends their
/// parameters.
Contribution cbsearch(AMRNBMode mode, int subframe, const Target& target, int lag, int16_t sharpening,
                      ParameterWriter& parameters);

/// The response to pulses at `positions` with `amplitudes` in Q15.
Subframe build_code_Final(std::span<const int16_t> positions, const int16_t* amplitudes, const Subframe& impulse);

}  // namespace nuvorel::amrnb
