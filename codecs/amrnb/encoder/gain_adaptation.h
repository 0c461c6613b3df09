// Where the pitch predicts little, matching the waveform yields too small a code gain and the noise flutters. MR795
// then also aims at the energy of the residual.
#pragma once

#include <array>
#include <cstdint>

#include "common/gains.h"
#include "common/scaled.h"

namespace nuvorel::amrnb {

/// A subframe before the synthesis filter, with its pitch gain settled.
class ExcitationEnergies {
public:
    static ExcitationEnergies calc_unfilt_energies(const Subframe& residual, const Subframe& adaptive,
                                                   const Subframe& code, int16_t pitchGain);

    /// Too faint to be worth matching.
    bool faint() const { return residual_ == 0; }
    /// What the pitch takes off the residual's energy, as a base-2 logarithm in Q13.
    int16_t pitchCodingGain() const { return pitchCodingGain_; }

    /// The index of the factor that best serves both aims, that of the energy with the weight `balance` (Q15).
    /// `bestGain` matches the waveform; `chosenGain` is its quantised form, which is not to be doubled.
    int balancedFactor(Scaled predicted, int16_t balance, int16_t bestGain, int16_t chosenGain) const;

private:
    int64_t residual_ = 0;
    int64_t pitch_ = 0;  ///< Of the scaled adaptive vector, Q2.
    int64_t cross_ = 0;  ///< That vector times the code vector, Q13.
    int64_t code_ = 0;   ///< Q12.
    int16_t pitchCodingGain_ = 0;
};

class GainAdapter {
public:
    /// @return the weight of the energy, from 0 to 0.5 in Q15.
    int16_t gain_adapt(int16_t pitchCodingGain, int16_t codeGain);

private:
    int onset_ = 0;
    int16_t previousBalance_ = 0;
    int16_t previousCodeGain_ = 0;
    std::array<int16_t, 5> pitchCodingGains_{};
};

}  // namespace nuvorel::amrnb
