#pragma once

#include <bitset>

#include "layer3/spectrum.h"

namespace nuvorel::mp3 {

using BandSet = std::bitset<kMaxBands>;

/// @return the bands above the last non-zero line of their window, from the right channel's quantised values.
BandSet findIntensityBands(const Spectrum& right);

/// Brings both channels to one Q format and undoes M/S and intensity stereo. When the frame puts out one channel,
/// that is left in `left`.
void joinChannels(const Frame& frame, Spectrum& left, Spectrum& right, BandSet intensityBands);

}  // namespace nuvorel::mp3
