#pragma once

#include "layer3/spectrum.h"

namespace nuvorel::mp3 {

/// Turns the quantised values, of which the first `lines` are in use, into lines with three spare bits below the sign.
/// Sets the spectrum's sub-band limit and Q format.
void requantise(Spectrum& spectrum, int lines);

}  // namespace nuvorel::mp3
