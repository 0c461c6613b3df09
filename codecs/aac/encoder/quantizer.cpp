/*
 * Quantises a spectrum for a trial gain and tells how many bits that takes. AACEnc_prepare4Quant
 * comes first and only once, as it replaces the lines by their normalised 3/4 powers.
 * AACEnc_CountBits_fixed can then be repeated with other gains: it leaves the powers alone and
 * overwrites the stream's quantised values, books and bit counts. Those values carry no signs, so
 * the signed books' share of the count is provisional until recountWithSigns.
 */
#include "encoder/quantizer.h"

#include <cstdlib>

#include "common/table_math.h"
#include "encoder/kernels.h"
#include "encoder/noiseless.h"

namespace nuvorel::aac {
namespace {

constexpr int kPowerFractionBits = 6;
constexpr int kMantissaBits = 12;
constexpr int kLowestMantissa = 1 << (kMantissaBits - 1);
constexpr auto AACEnc_pow3_4_tab =
    fixedTable<uint32_t, 32>(kPowerFractionBits, [](int exponent) { return raise(2, 0.75 * exponent); });
constexpr auto AACEnc_pow3_4_tab_fract_10 = fixedTable<uint16_t, kLowestMantissa + 1>(
    15, [](int i) { return raise((kLowestMantissa + i) / (2.0 * kLowestMantissa), 0.75); });

/// 2^(1/16) to the powers 15 down to -15.
constexpr auto AACEnc_pow_2_1_16 = fixedTable<int32_t, 31>(30, [](int k) { return raise(2, (15 - k) / 16.0); });

/// What rounds a value between n and n + 1 to the one that is nearer once the decoder has taken the 4/3 power.
constexpr int kValueFractionBits = 18;
constexpr uint32_t kLastAdjustment = 812;
// For n = 0 the threshold is 0.5^0.75, about 0.595, so the entry is 0.405: 0.6 rounds to 1 and
// 0.59 to 0.
constexpr auto AACEnc_adj43 = fixedTable<uint32_t, kLastAdjustment + 1>(kValueFractionBits, [](int n) {
    if (n == kLastAdjustment) return 0.5;
    return n + 1 - raise((raise(n, 4.0 / 3) + raise(n + 1, 4.0 / 3)) / 2, 0.75);
});

int32_t threeQuartersPower(int32_t magnitude) {
    if (magnitude <= 2) return magnitude << kPowerFractionBits;
    // The smallest exponent whose power of two reaches the magnitude. 16 gives 4 and the mantissa
    // 4096, the table's last entry, so the result is 512 x 32768 >> 15 = 512, or 8 in Q6.
    const int exponent = bitLength(magnitude - 1);
    const uint32_t mantissa = static_cast<uint32_t>(magnitude) << (31 - exponent) >> (31 - kMantissaBits);
    const uint64_t fraction = AACEnc_pow3_4_tab_fract_10[mantissa - kLowestMantissa];
    return static_cast<int32_t>(AACEnc_pow3_4_tab[exponent] * fraction >> 15);
}

/// The band's step in sixteenths of an octave of the powers.
int bandStep(const AACEncChannelStream& stream, const PowerSpectrum& powers, int band) {
    // A step of gain is three sixteenths, so 16 more divide the powers by 2^3 = 8. One more in the
    // exponent weighs as much as four steps of gain; a larger scalefactor makes the band finer.
    return 3 * (stream.globalGain + 4 * powers.exponent - stream.scalefactors[band]);
}

bool canCode(const AACEncChannelStream& stream, const PowerSpectrum& powers, int band) {
    if (stream.globalGain - stream.scalefactors[band] + kUnitScalefactor < 0) return false;
    // Works backwards to avoid overflow: rather than quantising the peak, it scales the limit on
    // magnitudes, rounded up to a power of two, back to a power. Where that would take a left
    // shift, the peak is shifted right instead.
    const StepFactor inverse = stepFactor(-bandStep(stream, powers, band));
    const int shift = inverse.shift + 30 - bitLength(kMaxMagnitude) - powers.scale;
    const int32_t peak = powers.peaks[band];
    return shift >= 0 ? peak <= shiftRight(inverse.mantissa, shift) : shiftRight(peak, -shift) <= inverse.mantissa;
}

/// The quantiser of one band whose peak has passed canCode, which keeps every value within 32 unsigned bits.
class BandQuantizer {
public:
    BandQuantizer(StepFactor step, int scale) : multiplier_(step.mantissa >> 16) {
        // The multiplier is in Q14 and scaled() drops 16 bits, hence the 2. At most one of the two
        // shifts is non-zero, so scaled() can apply both without a branch.
        const int shift = step.shift + scale - 2 - kValueFractionBits;
        left_ = std::clamp(-shift, 0, 31);
        right_ = std::clamp(shift, 0, 31);
    }

    int16_t operator()(int32_t power) const {
        const uint32_t value = scaled(power);
        const uint32_t rounding = AACEnc_adj43[std::min(value >> kValueFractionBits, kLastAdjustment)];
        return static_cast<int16_t>(std::min<uint32_t>((value + rounding) >> kValueFractionBits, kMaxMagnitude));
    }

    /// The same where the result is known to be 0 or 1, as in most bands. Without the look-up it vectorises.
    int16_t faint(int32_t power) const {
        // The entry for 0 also serves values between 1 and their threshold: their own is larger,
        // about 0.472, and already leaves them below 2.
        return static_cast<int16_t>((scaled(power) + AACEnc_adj43[0]) >> kValueFractionBits);
    }

private:
    uint32_t scaled(int32_t power) const {
        const uint32_t magnitude = std::abs(power);
        return static_cast<uint32_t>(uint64_t{magnitude} * multiplier_ >> 16) << left_ >> right_;
    }

    uint32_t multiplier_;
    int left_;
    int right_;
};

/// @return the band's largest magnitude.
int16_t AACEnc_Quantize_arr_64(const AACEncChannelStream& stream, const PowerSpectrum& powers, int band) {
    const BandQuantizer quantize(stepFactor(bandStep(stream, powers, band)), powers.scale);
    const auto lines = stream.bandOf(*powers.lines, band);
    const auto values = stream.bandOf(*stream.quantised, band);
    // Rounding keeps the order of the values, so the peak's result bounds the whole band and
    // selects the cheapest loop.
    const int16_t largest = quantize(powers.peaks[band]);
    if (largest == 0) {
        std::fill(values.begin(), values.end(), 0);
    } else if (largest == 1) {
        std::transform(lines.begin(), lines.end(), values.begin(),
                       [&](int32_t power) { return quantize.faint(power); });
    } else {
        std::transform(lines.begin(), lines.end(), values.begin(), quantize);
    }
    return largest;
}

}  // namespace

// Stands for 2^(-sixteenths / 16). Quotient and remainder share the sign of a negative argument:
// -17 gives 2^(1/16) and a shift of -1, which means to the left.
StepFactor stepFactor(int sixteenths) {
    return {AACEnc_pow_2_1_16[15 + sixteenths % 16], sixteenths / 16};
}

PowerSpectrum AACEnc_prepare4Quant(const AACEncChannelStream& stream, Spectrum& spectrum, int exponent) {
    for (int32_t& line : spectrum) {
        const int32_t power = threeQuartersPower(saturatedMagnitude(line));
        line = withSign(power, line >> 31);
    }
    // Normalising has to wait until all powers are in place. If the largest is 8, held as 512, it
    // moves up 21 bits to 2^30 and the scale becomes 27. The result points to `spectrum`, which
    // must outlive it.
    PowerSpectrum powers{&spectrum, kPowerFractionBits + AACEnc_norm_array_31(spectrum), exponent, {}, 0};
    for (int band = 0; band < stream.maxSfb; ++band) {
        int32_t peak = 0;
        for (const int32_t line : stream.bandOf(spectrum, band)) peak = std::max(peak, std::abs(line));
        powers.peaks[band] = peak;
        powers.loudest = std::max(powers.loudest, peak);
    }
    return powers;
}

int AACEnc_CountBits_fixed(AACEncChannelStream& stream, const PowerSpectrum& powers) {
    // All bands are tested before any is quantised, so an impossible gain leaves the stream
    // unchanged.
    for (int band = 0; band < stream.maxSfb; ++band) {
        if (!canCode(stream, powers, band)) return kImpossibleBits;
    }
    PerBand<int16_t> largest{};
    for (int band = 0; band < stream.maxSfb; ++band) largest[band] = AACEnc_Quantize_arr_64(stream, powers, band);
    AACEnc_BitSearch(stream, largest);

    BitWriter counter;
    AACEnc_SortBookNumbers(stream, counter);
    AACEnc_WriteScalefactors(stream, counter);
    return stream.spectralBits + counter.bitCount();
}

}  // namespace nuvorel::aac
