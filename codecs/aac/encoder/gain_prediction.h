// Regression formulas that put the rate loop's first gain close to its last.
#pragma once

#include <cstdint>

#include "encoder/quantizer.h"

namespace nuvorel::aac {

/// How much the peaks of the bands differ.
struct PeakSpread {
    int16_t ratio;  ///< Their variance over their mean square, in Q15.
    bool isWide;    ///< A few bands stand far above the rest.
};

struct GainPrediction {
    int gain;
    int32_t energy;  ///< Four times the binary logarithm of the summed powers, in Q15.
};

PeakSpread AACEnc_stanDevFix(const PowerSpectrum& powers, int bandCount);

GainPrediction AACEnc_predGlobalGain(const PowerSpectrum& powers, PeakSpread spread);

/// @return a better gain, now that the predicted one is known to need `bits`.
int refineGain(GainPrediction prediction, PeakSpread spread, int bits, int budget);

}  // namespace nuvorel::aac
