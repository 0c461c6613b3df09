// The non-uniform quantiser. The 3/4 power is taken once a frame; each gain that is tried costs a multiply and a shift.
#pragma once

#include <cstdint>

#include "encoder/channel.h"

namespace nuvorel::aac {

/// The bit count of a gain that cannot be used.
inline constexpr int kImpossibleBits = 100000;

/// A channel's spectrum, ready to be quantised.
struct PowerSpectrum {
    const Spectrum* lines;  ///< sign(x) |x|^(3/4) 2^scale, the largest of 31 bits.
    int scale;
    int exponent;  ///< A coefficient x stands for x 2^-exponent.
    PerBand<int32_t> peaks;
    int32_t loudest;  ///< 0 for silence.
};

/// 2^(-sixteenths / 16) as mantissa 2^-30 2^-shift.
struct StepFactor {
    int32_t mantissa;
    int shift;
};

StepFactor stepFactor(int sixteenths);

/// Replaces the grouped `spectrum` by its powers.
PowerSpectrum AACEnc_prepare4Quant(const AACEncChannelStream& stream, Spectrum& spectrum, int exponent);

/// Quantises the magnitudes with the stream's global gain and scale offsets, and chooses the books.
/// @return the bits of sections, scale offsets and spectrum; kImpossibleBits, with nothing changed, for too fine a
/// step.
int AACEnc_CountBits_fixed(AACEncChannelStream& stream, const PowerSpectrum& powers);

}  // namespace nuvorel::aac
