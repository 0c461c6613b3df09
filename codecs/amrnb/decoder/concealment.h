// Standing in for what a bad frame should have held.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"
#include "common/gains.h"
#include "common/vectors.h"
#include "decoder/conditions.h"

namespace nuvorel::amrnb {

/// Arbitrary but valid parameters for a frame that did not arrive. Only its pulses are heard.
Parameters build_CN_param(AMRNBMode mode, uint16_t& seed);

/// The last LSFs, drawn a little towards the mean.
Lsf concealLsf(AMRNBMode mode, Lsf past);

/// The history of the pitch gain or of the code gain.
class GainConcealer {
public:
    static GainConcealer forPitch();
    static GainConcealer forCode();

    /// The gain of a bad subframe: a recent one, fading as the loss goes on.
    int16_t conceal(const Conditions& conditions);
    /// The gain of a good one. Just after a loss the predictors are off, so it may not exceed the last good gain.
    int16_t accept(int16_t gain, const Conditions& conditions);

private:
    using Fading = std::array<int16_t, kLongestLoss + 1>;

    GainConcealer(const Fading& fading, int16_t usual, int16_t lastGood, int16_t ceiling)
        : fading_(&fading), recent_(filledWith<5>(usual)), lastGood_(lastGood), ceiling_(ceiling) {}

    int16_t remember(int16_t gain);

    const Fading* fading_;
    std::array<int16_t, 5> recent_;
    int16_t last_ = 0;
    int16_t lastGood_;
    int16_t ceiling_;
};

/// Fills the dips that errors leave in background noise.
class ExcitationControl {
public:
    void Ex_ctrl(Subframe& excitation, const Conditions& conditions);

private:
    std::array<int16_t, 9> levels_{};
};

}  // namespace nuvorel::amrnb
