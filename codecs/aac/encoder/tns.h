// Temporal noise shaping of short blocks.
#pragma once

#include <cstdint>

#include "encoder/channel.h"

namespace nuvorel::aac {

/// Sets the range of bands that is filtered.
void AACEnc_TnsInit(TnsRecord& tns, int rateIndex);

/// Chooses a filter for each short window and applies it in place, which changes the window's exponent.
void AACEnc_TnsEncode(TnsRecord& tns, WindowSequence sequence, const BandLayout& bands, Spectrum& spectrum,
                      WindowExponents& exponents);

/// @return the 4-bit index of a Q15 reflection coefficient.
int8_t quantizeReflection(int16_t reflection);

}  // namespace nuvorel::aac
