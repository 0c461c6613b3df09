#include "encoder/gain_prediction.h"

#include <cstdlib>

#include "encoder/operators.h"

namespace nuvorel::aac {
namespace {

/// 0.94 in Q15.
constexpr int16_t kWideSpread = 30801;

/// The first guess is a straight line over the energy, in Q14.
struct Line {
    int16_t slope;
    int32_t offset;
};
constexpr Line kEvenPeaks{22938, -917504};
constexpr Line kQuietWidePeaks{21669, -1125426};
constexpr Line kLoudWidePeaks{9250, -228179};
constexpr int32_t kLoudWideEnergy = 1310720;

/// The second guess weighs all that is known by then.
struct Weights {
    int16_t energy;
    int16_t spread;
    int16_t gain;
    int16_t bits;
    int16_t budget;
    int32_t offset;
};
constexpr int32_t kSmallEnergy = 1350042;
constexpr Weights AACEnc_smallEneWght{16492, 18599, 9639, 21768, -22963, -667056};
/// The energies at which the second to fourth class begin.
constexpr int32_t AACEnc_enTh[] = {2397888, 2555248, 2659496};
constexpr Weights kClassWeights[] = {
    {-513, 15702, 16731, 25165, -10380, -333814},
    {-6611, 8333, 17039, 26424, -15707, 460594},
    {7055, 19465, 16720, 26466, -18140, -324278},
    {-8192, 11644, 16371, 28647, -14197, 628483},
};

/// The products of the second guess, each in a format that the class decides.
struct Terms {
    int64_t energy;
    int64_t spread;
    int64_t gain;
    int64_t bits;
    int64_t budget;
};

Terms weigh(const Weights& weights, GainPrediction prediction, PeakSpread spread, int bits, int budget) {
    const auto product = [](int value, int16_t weight) { return sat2(static_cast<int16_t>(value) * weight); };
    return {sat2(mulhi(prediction.energy, weights.energy)), product(spread.ratio, weights.spread),
            product(prediction.gain, weights.gain), product(bits, weights.bits), product(budget, weights.budget)};
}

int roundedShift(int64_t value, int count) {
    return static_cast<int>((value + (1 << (count - 1))) >> count);
}

/// @return four times the binary logarithm, in Q15, of what `power` x 2^`shift` stands for in the decoder's scale.
int32_t logOfPower(const PowerSpectrum& powers, int32_t power, int shift) {
    return 4 * AACEnc_Log2(power).inQ15() + ((4 * (shift - powers.scale) - 3 * powers.exponent) << 15);
}

int32_t AACEnc_predEnergy(const PowerSpectrum& powers) {
    // The powers have 31 bits, and there are 2^10 of them.
    constexpr int kShift = 10;
    int32_t sum = 0;
    for (const int32_t line : *powers.lines) sum += std::abs(line) >> kShift;
    return logOfPower(powers, sum, kShift);
}

}  // namespace

PeakSpread AACEnc_stanDevFix(const PowerSpectrum& powers, int bandCount) {
    // Room for the sum over all bands.
    constexpr int kShift = 6;
    const auto peaks = std::span(powers.peaks).first(bandCount);
    int32_t sum = 0;
    for (const int32_t peak : peaks) sum += peak >> kShift;
    const int32_t mean = sum / bandCount;

    const auto square = [](int64_t value) { return sat2(value * value >> 32); };
    int32_t variance = 0;
    int32_t power = 0;
    for (const int32_t peak : peaks) {
        variance += square((peak >> kShift) - mean);
        power += square(peak >> kShift);
    }
    return {static_cast<int16_t>(AACEnc_mydiv(variance, power, 15)), variance > sat2(mulhi(power, kWideSpread))};
}

GainPrediction AACEnc_predGlobalGain(const PowerSpectrum& powers, PeakSpread spread) {
    const int32_t energy = AACEnc_predEnergy(powers);
    const Line line = !spread.isWide ? kEvenPeaks : energy < kLoudWideEnergy ? kQuietWidePeaks : kLoudWidePeaks;
    const int byEnergy = roundedShift(int64_t{sat2(mulhi(energy, line.slope))} + line.offset, 14);
    // The gain at which the loudest line just reaches the largest magnitude.
    const int byPeak = roundedShift(logOfPower(powers, powers.loudest, -bitLength(kMaxMagnitude)) / 3, 13);
    return {std::max(byPeak, byEnergy), energy};
}

int refineGain(GainPrediction prediction, PeakSpread spread, int bits, int budget) {
    if (prediction.energy < kSmallEnergy) {
        const Terms t = weigh(AACEnc_smallEneWght, prediction, spread, bits, budget);
        const int64_t sum = t.energy + roundedShift(t.spread, 16) + (t.gain >> 2) + (t.bits >> 8) + (t.budget >> 8);
        return roundedShift(sum + AACEnc_smallEneWght.offset, 14);
    }
    if (bits == kImpossibleBits) return prediction.gain;
    const auto* border = std::upper_bound(std::begin(AACEnc_enTh), std::end(AACEnc_enTh), prediction.energy);
    const Weights& weights = kClassWeights[border - AACEnc_enTh];
    const Terms t = weigh(weights, prediction, spread, bits, budget);
    return roundedShift(t.energy + (t.spread >> 13) + 4 * t.gain + (t.bits >> 6) + (t.budget >> 5) + weights.offset,
                        17);
}

}  // namespace nuvorel::aac
