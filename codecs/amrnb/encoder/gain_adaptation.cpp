/*
 * Moves MR795's code gain from the best waveform match towards the energy of the residual.
 * ExcitationEnergies sums up one subframe and can pick a factor that serves both aims, while
 * GainAdapter decides how much the energy counts. The adapter has to see the subframes in order,
 * as it judges by the ones before.
 */
#include "encoder/gain_adaptation.h"

#include <algorithm>

#include "common/formulas.h"
#include "common/vectors.h"
#include "encoder/gain_search.h"

namespace nuvorel::amrnb {

ExcitationEnergies ExcitationEnergies::calc_unfilt_energies(const Subframe& residual, const Subframe& adaptive,
                                                            const Subframe& code, int16_t pitchGain) {
    constexpr int64_t kFaint = 200;
    ExcitationEnergies energies;
    energies.residual_ = energyOf(residual);
    if (energies.residual_ < kFaint) energies.residual_ = 0;
    // An energy of 1000 with a gain of 0.5 (8192) becomes 500 and then 1000, which is 250 in Q2.
    energies.pitch_ = (energyOf(adaptive) * pitchGain >> 14) * pitchGain >> 12;
    energies.cross_ = exactDot(adaptive, code) * pitchGain >> 14;
    energies.code_ = energyOf(code) >> 14;

    Subframe unexplained;
    for (int n = 0; n < kSubframeLength; ++n) {
        unexplained[n] = sature(residual[n] - ((adaptive[n] * pitchGain + (1 << 13)) >> 14));
    }
    const Scaled ratio = Scaled(energies.residual_) / Scaled(energyOf(unexplained));
    // A ratio of 2 gives 8192, about 3 dB. A residual set to 0 above leaves the gain at 0.
    if (ratio.positive()) energies.pitchCodingGain_ = sature(L_shr_r(ratio.log2(), 3));
    return energies;
}

int ExcitationEnergies::balancedFactor(Scaled predicted, int16_t balance, int16_t bestGain, int16_t chosenGain) const {
    constexpr int kLengthBits = 4;
    const int32_t wantedLength = Scaled(residual_).squareRoot().toFixed(kLengthBits);
    return cheapestOf(kCodeFactorLevels, [&](int index) {
        const int64_t gain = codeGainOf(MR795, predicted, codeFactorOf(index));
        if (gain >= 2 * chosenGain) return kExcluded;

        // The gain is in Q1. Shifting the cross term by 11 and not 12 supplies the factor of 2 in
        // the square of a sum, and all terms end in Q2.
        const int64_t energy = pitch_ + (cross_ * gain >> 11) + (code_ * gain * gain >> 12);
        const int64_t lengthError = Scaled(energy, -2).squareRoot().toFixed(kLengthBits) - wantedLength;
        const int64_t waveformError = code_ * (gain - bestGain) * (gain - bestGain) >> (14 - 2 * kLengthBits);
        return balance * lengthError * lengthError + (32768 - balance) * waveformError;
    });
}

int16_t GainAdapter::gain_adapt(int16_t pitchCodingGain, int16_t codeGain) {
    constexpr int16_t kOneDecibel = 2721;
    constexpr int16_t kTwoDecibels = 5443;
    constexpr int16_t kLeastOnsetGain = 200;
    constexpr int kOnsetSubframes = 8;
    constexpr int16_t kMostBalance = q15(0.5);
    constexpr int16_t kSlope = q15(0.75257);

    // After 300, a gain of 601 counts as an onset and 600 does not.
    const bool onset = (codeGain + 1) / 2 > previousCodeGain_ && codeGain > kLeastOnsetGain;
    onset_ = onset ? kOnsetSubframes : std::max(onset_ - 1, 0);
    push(pitchCodingGains_, pitchCodingGain);
    const int16_t usual = std::max<int16_t>(gmed_n(pitchCodingGains_), 0);

    // Voiced speech and onsets are better served by the waveform alone.
    int16_t balance = 0;
    if (pitchCodingGain <= kOneDecibel && onset_ == 0 && usual <= kTwoDecibels) {
        // Falls from 0.5 at a usual gain of 0 to nothing at two decibels: 5443 becomes 21772 in
        // Q15, and the product is 16384.
        balance = kMostBalance - mult(kSlope, shl(usual, 2));
    }
    if (previousBalance_ == 0) balance >>= 1;

    previousBalance_ = balance;
    previousCodeGain_ = codeGain;
    return balance;
}

}  // namespace nuvorel::amrnb
