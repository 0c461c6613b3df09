#pragma once

#include <cstdint>

#include "encoder/subframe.h"
#include "encoder/tone_stability.h"

namespace nuvorel::amrnb {

/// Writes the adaptive vector of `lag` to the subframe at `excitation`, and filters it with `impulse`.
Contribution adaptiveContribution(int16_t* excitation, Lag lag, const Subframe& impulse);

/// Searches the adaptive codebook.
class ClosedLoopPitch {
public:
    /// `excitation` is the subframe's place after the past excitation. Appends the lag and, in MR122, the gain.
    PitchMatch cl_ltp(AMRNBMode mode, int subframe, int openLoopLag, const Target& target, int16_t* excitation,
                      const ToneStability& stability, ParameterWriter& parameters);

private:
    int previousLag_ = 0;
};

}  // namespace nuvorel::amrnb
