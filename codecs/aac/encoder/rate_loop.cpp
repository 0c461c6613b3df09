#include "encoder/rate_loop.h"

#include <cstdlib>

#include "encoder/gain_prediction.h"
#include "encoder/noiseless.h"
#include "encoder/operators.h"

namespace nuvorel::aac {
namespace {

constexpr int kLiftedLongBands = 37;
constexpr int kLiftedShortBands = 9;
constexpr int kLargestScaleOffset = 30;
constexpr int kFirstStep = 4;
/// A first count that misses the budget by more than this part of it is worth a second guess.
constexpr int kTolerableMissDivisor = 5;

/// Puts the eight windows' lines of each band side by side.
void AACEnc_SortForGrouping(const BandLayout& bands, Spectrum& spectrum) {
    const Spectrum byWindow = spectrum;
    int32_t* out = spectrum.data();
    for (int band = 0; band < bands.count(); ++band) {
        for (int w = 0; w < kShortWindows; ++w) {
            out = std::copy_n(&byWindow[w * kShortLength + bands.edges[band]], bands.width(band), out);
        }
    }
}

/// Gives the low bands that would vanish a finer step, at which their peak comes to about 1.
void AACEnc_SaveSfbs(AACEncChannelStream& stream, const PowerSpectrum& powers) {
    const StepFactor step = stepFactor(3 * (stream.globalGain + 4 * powers.exponent));
    const int shift = step.shift + powers.scale - 1;
    // Every layout has bands above these, so a lifted band is never the last.
    const int liftedBands = isShort(stream.windowSequence) ? kLiftedShortBands : kLiftedLongBands;
    for (int band = 0; band < liftedBands; ++band) {
        const int32_t scaled = sat2(int64_t{powers.peaks[band]} * step.mantissa >> 32);
        if (powers.peaks[band] == 0 || shiftRight(scaled, shift) != 0) continue;
        const int32_t shortfall = ((shift << 15) - AACEnc_Log2(scaled).inQ15()) / 3;
        stream.scalefactors[band] = static_cast<int16_t>(std::min(kLargestScaleOffset, (shortfall + 1024) >> 11));
    }
}

/// Sets the stream's first gain and its scale offsets. @return the bits that they need.
int startSearch(AACEncChannelStream& stream, const PowerSpectrum& powers, int budget) {
    const PeakSpread spread = AACEnc_stanDevFix(powers, stream.maxSfb);
    const GainPrediction prediction = AACEnc_predGlobalGain(powers, spread);
    stream.globalGain = prediction.gain;
    if (!spread.isWide) AACEnc_SaveSfbs(stream, powers);

    const int bits = AACEnc_CountBits_fixed(stream, powers);
    if (kTolerableMissDivisor * std::abs(bits - budget) <= budget) return bits;
    stream.globalGain = refineGain(prediction, spread, bits, budget);
    return AACEnc_CountBits_fixed(stream, powers);
}

/// Moves the gain by 4 until the count crosses the budget, then by 2 and by 1.
void AACEnc_SearchStepSize(AACEncChannelStream& stream, const PowerSpectrum& powers, int budget) {
    int bits = startSearch(stream, powers, budget);
    const bool startedAbove = bits > budget;
    int fittingGain = stream.globalGain;
    for (int step = kFirstStep; step > 1 && bits != budget;) {
        const bool above = bits > budget;
        if (!above) fittingGain = stream.globalGain;
        if (step < kFirstStep || above != startedAbove) step /= 2;
        stream.globalGain += above ? step : -step;
        bits = AACEnc_CountBits_fixed(stream, powers);
    }
    if (bits <= budget) return;
    stream.globalGain = fittingGain;
    AACEnc_CountBits_fixed(stream, powers);
}

/// Turns the search's magnitudes, gain and offsets into the values and scalefactors that are written.
void finish(AACEncChannelStream& stream, const PowerSpectrum& powers) {
    QuantisedSpectrum& values = *stream.quantised;
    for (int i = 0; i < kFrameLength; ++i) values[i] = (*powers.lines)[i] < 0 ? -values[i] : values[i];
    recountWithSigns(stream);

    if (!stream.silent) stream.previousGlobalGain = stream.globalGain;
    for (int16_t& scalefactor : stream.scalefactors) scalefactor = stream.globalGain - scalefactor + kUnitScalefactor;
    stream.globalGain = stream.scalefactors[0];
}

}  // namespace

void AACEnc_QuantizeInit(AACEncChannelStream& stream, QuantisedSpectrum& storage) {
    stream.quantised = &storage;
}

PowerSpectrum AACEnc_Quantize(AACEncChannelStream& stream, const BandLayout& bands, Spectrum& spectrum, int exponent,
                              int budget) {
    if (isShort(stream.windowSequence)) AACEnc_SortForGrouping(bands, spectrum);
    stream.maxSfb = bands.count();
    for (int edge = 0; edge <= bands.count(); ++edge) {
        stream.bandOffsets[edge] = bands.edges[edge] * stream.windowCount();
    }
    stream.globalGain = 0;
    stream.scalefactors = {};
    stream.codebooks = {};
    stream.bandBits = {};

    const PowerSpectrum powers = AACEnc_prepare4Quant(stream, spectrum, exponent);
    stream.silent = powers.loudest == 0;
    if (stream.silent) {
        stream.quantised->fill(0);
    } else {
        AACEnc_SearchStepSize(stream, powers, budget);
    }
    finish(stream, powers);
    return powers;
}

void coarsen(AACEncChannelStream& stream, const PowerSpectrum& powers) {
    for (int16_t& offset : stream.scalefactors) offset = stream.previousGlobalGain - offset + kUnitScalefactor;
    stream.globalGain = stream.previousGlobalGain + 1;
    AACEnc_CountBits_fixed(stream, powers);
    finish(stream, powers);
}

}  // namespace nuvorel::aac
