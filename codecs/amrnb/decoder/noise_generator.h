#pragma once

#include <array>
#include <cstdint>

#include "common/comfort_noise.h"
#include "common/filters.h"
#include "common/frame.h"
#include "decoder/post_filter.h"

namespace nuvorel::amrnb {

using LsfHistory = std::array<Lsf, kNoiseHistory>;

/// Makes noise of a given spectrum and level.
class NoiseGenerator {
public:
    /// Learns how the real background varied around its `mean`.
    void learnVariation(const LsfHistory& history, const Lsf& mean);

    /// `lsf` is not yet ordered; `level` is the amplitude as a base-2 logarithm in Q16.
    Synthesis generate(const Lsf& lsf, int32_t level, FilterMemory& memory);

private:
    int pseudonoise(int bits);
    Lsf vary(Lsf lsf);
    Subframe randomPulses(int16_t amplitude);

    uint32_t shiftRegister_ = 0x70816958;
    LsfHistory deviations_{};
    int16_t meanFilterGain_ = 0;  ///< A base-2 logarithm in Q12.
};

}  // namespace nuvorel::amrnb
