// From quantised values to the spectrum that the filter bank transforms: integers in the standard's units, in window
// order. Nothing here can fail.
#pragma once

#include <cstdint>

#include "decoder/channel.h"

namespace nuvorel::aac {

/// @return sign(q) |q|^(4/3) in Q13, for magnitudes up to kMaxMagnitude.
int32_t inverse_quantization(int q);

/// Dequantises, applies the scalefactors and undoes the grouping of short windows, all in one pass.
void dec_quant_to_spec(const ics_channel_info& channel, Spectrum& spectrum);

void ms_decode(const MidSideInfo& midSide, const ics_channel_info& first, const ics_channel_info& second,
               Spectrum& left, Spectrum& right);

/// Fills the noise bands, whose energy is right on average only.
void pns_decode(const ics_channel_info& channel, Spectrum& spectrum, uint32_t& noiseState);

void is_decode(const MidSideInfo& midSide, const ics_channel_info& second, const Spectrum& left, Spectrum& right);

}  // namespace nuvorel::aac
