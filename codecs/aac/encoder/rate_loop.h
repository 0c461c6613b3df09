// Finds the finest quantisation of a channel that fits its bit budget.
#pragma once

#include "encoder/channel.h"
#include "encoder/quantizer.h"

namespace nuvorel::aac {

void AACEnc_QuantizeInit(AACEncChannelStream& stream, QuantisedSpectrum& storage);

/// Leaves `stream` ready to be written. The side information is not part of `budget`, and signed books are judged by
/// their magnitudes. @return the powers that now lie in `spectrum`, for coarsen.
PowerSpectrum AACEnc_Quantize(AACEncChannelStream& stream, const BandLayout& bands, Spectrum& spectrum, int exponent,
                              int budget);

/// Quantises a finished stream that is not silent again, with the next higher gain.
void coarsen(AACEncChannelStream& stream, const PowerSpectrum& powers);

}  // namespace nuvorel::aac
