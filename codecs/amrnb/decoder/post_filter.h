#pragma once

#include <cstdint>

#include "common/filters.h"
#include "common/frame.h"

namespace nuvorel::amrnb {

/// A frame before the post filter, and the filters that made it.
struct Synthesis {
    Frame samples;
    FrameLpc filters;
};

/// Brings `signal` to the energy of `reference` at once.
void agc2(const Subframe& reference, Subframe& signal);

/// Deepens the valleys between the formants, where the coding noise is heard.
class PostFilter {
public:
    Frame Post_Filter(AMRNBMode mode, const Synthesis& synthesis);

private:
    Subframe filterSubframe(AMRNBMode mode, const Lpc& a, const int16_t* input);
    void agc(const Subframe& reference, Subframe& signal);

    FilterMemory inputs_{};
    FilterMemory outputs_{};
    int16_t lastResidual_ = 0;
    int16_t gain_ = 4096;  ///< Q12.
};

/// A high-pass at 60 Hz that also undoes the encoder's halving, and leaves 13 bits.
void Post_Process(Biquad& highPass, const Frame& frame, int16_t* pcm);

}  // namespace nuvorel::amrnb
