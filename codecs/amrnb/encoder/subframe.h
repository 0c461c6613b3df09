// What the steps of a subframe's analysis hand to each other. They all work in the weighted domain, where the size of
// an error is about how much it is heard.
#pragma once

#include <cstdint>

#include "common/frame.h"
#include "common/pitch.h"

namespace nuvorel::amrnb {

struct Target {
    Subframe residual;  ///< The ideal excitation.
    Subframe signal;    ///< The weighted speech, less the ringing of the past.
    Subframe impulse;   ///< The response of the weighted synthesis filter, Q12.
};

/// An excitation vector and what the weighted synthesis filter makes of it.
struct Contribution {
    Subframe vector;
    Subframe filtered;
};

/// The fractional bits of the filtered code vector.
constexpr int filteredCodeBitsOf(AMRNBMode mode) {
    return mode == MR122 ? 10 : 12;
}

struct PitchMatch {
    Lag lag;
    Contribution adaptive;
    int16_t gain;       ///< Q14; already quantised in MR122.
    int16_t gainLimit;  ///< No quantiser may choose more.
    Target remaining;   ///< What is left for the pulses.
};

}  // namespace nuvorel::amrnb
