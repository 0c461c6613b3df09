/*
 * Turns the quantised values into integer spectra and applies the stereo and noise tools.
 * dec_quant_to_spec comes first, because it clears the whole spectrum; the other tools then
 * rewrite single bands in place. The codebook of a band decides which tool may touch it and what
 * its bandValues entry means: a scalefactor, a noise energy or an intensity position. All three
 * become gains through get_scale_factor_gain, in steps of a quarter octave.
 */
#include "decoder/spectral_tools.h"

#include <cstdlib>

#include "common/fixed_point.h"
#include "common/table_math.h"

namespace nuvorel::aac {
namespace {

constexpr int kPowerFractionBits = 13;
constexpr int kPowerTableEnd = 512;
// One entry more than the direct lookups need: the greatest escape magnitude, 8191, interpolates
// between entries 511 and 512.
constexpr auto pow_table =
    fixedTable<int32_t, kPowerTableEnd + 1>(kPowerFractionBits, [](int q) { return raise(q, 4.0 / 3); });
/// Larger magnitudes are interpolated at a sixteenth, and multiplied by this: 16^(4/3) / 16 in Q13.
constexpr int kInterpolationStep = 16;
constexpr int kInterpolationGain = 20643;

/// 2^(k/4) in Q14.
constexpr int kScaleFractionBits = 14;
constexpr int16_t scale_table[4] = {16384, 19484, 23171, 27555};
constexpr int kLargestSilentScalefactor = 23;
constexpr int kLargestIntensityPosition = 60;

/// What gives a band of uniform noise an energy of about 1: sqrt(2.9515 / width) in Q31, by width / 4 - 1.
constexpr int kWidestBand = 96;
constexpr auto kNoiseBandFactors =
    fixedTable<int32_t, kWidestBand / 4>(0, [](int i) { return 1844674407 / raise(i + 1, 0.5); });
constexpr uint32_t kNoiseMultiplier = 1664525;
constexpr uint32_t kNoiseIncrement = 1013904223;

/// A multiplication that saturates.
struct Gain {
    int32_t factor;
    int shift;

    int32_t operator()(int32_t value) const { return shiftRight(int64_t{value} * factor, shift); }
};

/// 2^(quarterOctaves / 4), which also takes `fractionBits` off the values.
Gain get_scale_factor_gain(int quarterOctaves, int fractionBits) {
    // Mask and shift both round down, so negative steps work too: -1 without fraction bits takes
    // entry 3 and a shift of 15, and 27555 / 32768 is 0.841.
    return {scale_table[quarterOctaves & 3], kScaleFractionBits + fractionBits - (quarterOctaves >> 2)};
}

int32_t interpolatedPower(int magnitude) {
    const int index = magnitude / kInterpolationStep;
    const int rest = magnitude % kInterpolationStep;
    const int64_t weighted = (kInterpolationStep - rest) * pow_table[index] + rest * pow_table[index + 1];
    // The weights add up to 16, which makes up for the division by 16 in the gain. Magnitude 1000
    // lies halfway between entries 62 and 63. The shift by 14 and the doubling make the result
    // even.
    return 2 * static_cast<int32_t>(weighted * kInterpolationGain >> 14);
}

/// Dequantises and scales one window's part of a band.
void apply_scalefactors(std::span<const int16_t> values, Gain gain, int32_t* lines) {
    for (const int16_t value : values) *lines++ = gain(inverse_quantization(value));
}

}  // namespace

int32_t inverse_quantization(int q) {
    const int magnitude = std::abs(q);
    const int32_t power = magnitude < kPowerTableEnd ? pow_table[magnitude] : interpolatedPower(magnitude);
    return withSign(power, q >> 31);
}

void dec_quant_to_spec(const ics_channel_info& channel, Spectrum& spectrum) {
    spectrum.fill(0);
    forEachBand(channel.layout, [&](const CodedBand& band) {
        const int scalefactor = channel.bandValues[band.index];
        if (!hasSpectralData(channel.codebooks[band.index]) || scalefactor <= kLargestSilentScalefactor) return;
        const Gain gain = get_scale_factor_gain(scalefactor - kUnitScalefactor, kPowerFractionBits);
        for (int w = 0; w < band.windows; ++w) {
            // In the quantised values, the windows of a group lie side by side within a band; in
            // the spectrum they are kShortLength apart.
            apply_scalefactors(std::span(channel.quantised).subspan(band.groupedStart + w * band.width, band.width),
                               gain, &spectrum[band.start + w * kShortLength]);
        }
    });
}

void ms_decode(const MidSideInfo& midSide, const ics_channel_info& first, const ics_channel_info& second,
               Spectrum& left, Spectrum& right) {
    if (midSide.mask != kMsPerBand && midSide.mask != kMsAllBands) return;
    forEachWindowBand(first.layout, [&](int index, int start, int end) {
        if (midSide.mask == kMsPerBand && !midSide.used[index]) return;
        // Noise and intensity bands have no sum and difference to undo. For intensity, `used`
        // serves is_decode as a sign instead.
        if (isIntensity(second.codebooks[index]) || first.codebooks[index] == NOISE_HCB) return;
        for (int i = start; i < end; ++i) {
            const int32_t mid = left[i];
            const int32_t side = right[i];
            // `mid` and `side` are read beforehand because both lines are overwritten.
            left[i] = wrappingAdd(mid, side);
            right[i] = wrappingSubtract(mid, side);
        }
    });
}

void pns_decode(const ics_channel_info& channel, Spectrum& spectrum, uint32_t& noiseState) {
    uint32_t state = noiseState;
    forEachWindowBand(channel.layout, [&](int index, int start, int end) {
        if (channel.codebooks[index] != NOISE_HCB) return;
        Gain gain = get_scale_factor_gain(channel.bandValues[index], 31);
        // Width 4 takes entry 0 and width 96 entry 23, so widths must be multiples of 4 up to 96.
        gain.factor = static_cast<int32_t>(int64_t{gain.factor} * kNoiseBandFactors[(end - start) / 4 - 1] >> 31);
        for (int i = start; i < end; ++i) {
            state = state * kNoiseMultiplier + kNoiseIncrement;
            spectrum[i] = gain(static_cast<int32_t>(state));
        }
    });
    // Handed back so that the next call continues the sequence instead of repeating it.
    noiseState = state;
}

void is_decode(const MidSideInfo& midSide, const ics_channel_info& second, const Spectrum& left, Spectrum& right) {
    forEachWindowBand(second.layout, [&](int index, int start, int end) {
        const int position = second.bandValues[index];
        if (!isIntensity(second.codebooks[index]) || position > kLargestIntensityPosition) return;
        // A position of 4 halves the left channel's lines, one of 8 quarters them.
        Gain gain = get_scale_factor_gain(-position, 0);
        const bool inverted = midSide.mask == kMsPerBand && midSide.used[index];
        // INTENSITY_HCB2 stands for opposite phase, and a mask bit flips the sign of either book;
        // both together cancel out.
        if (inverted != (second.codebooks[index] == INTENSITY_HCB2)) gain.factor = -gain.factor;
        for (int i = start; i < end; ++i) right[i] = gain(left[i]);
    });
}

}  // namespace nuvorel::aac
