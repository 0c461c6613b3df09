/*
 * Makes up the values that a bad frame cannot supply: random parameters, LSFs that lean towards
 * their mean, and gains that fade. A GainConcealer feeds on its own output, because good and
 * concealed gains alike enter the history from which the next one is drawn. Ex_ctrl() comes later,
 * on finished excitation, and lifts subframes that fall below the usual level of the noise.
 */
#include "decoder/concealment.h"

#include <algorithm>

#include "common/bitstream.h"
#include "common/formulas.h"
#include "common/lsf_coding.h"
#include "common/windows.h"

namespace nuvorel::amrnb {

Parameters build_CN_param(AMRNBMode mode, uint16_t& seed) {
    // The low bits of the analysis window serve as a table of random numbers.
    seed = seed * 31821U + 13849U;
    const int16_t* random = &kWindow200And40[seed & 0x7F];
    Parameters parameters{};
    ParameterWriter writer(parameters.data());
    for (const int width : parameterWidthsOf(mode)) writer.next() = *random++ & ((1 << width) - 1);
    return parameters;
}

Lsf concealLsf(AMRNBMode mode, Lsf past) {
    const int16_t kept = mode == MR122 ? 31128 : 29491;  // 0.95 and 0.9
    const int16_t drawn = mode == MR122 ? 1639 : 3277;
    // At 0.9, an LSF of 8000 whose mean is 6000 becomes 7199 + 600 = 7799.
    for (int i = 0; i < kOrder; ++i) past[i] = add(mult(past[i], kept), mult(meanLsfOf(mode)[i], drawn));
    return past;
}

GainConcealer GainConcealer::forPitch() {
    static constexpr Fading kFading{q15(1), q15(0.98), q15(0.98), q15(0.8), q15(0.3), q15(0.2), q15(0.2)};
    return {kFading, 1640, kPitchGainOne, kPitchGainOne};
}

GainConcealer GainConcealer::forCode() {
    static constexpr Fading kFading{q15(1), q15(0.98), q15(0.98), q15(0.98), q15(0.98), q15(0.98), q15(0.7)};
    return {kFading, 1, 1, INT16_MAX};
}

int16_t GainConcealer::conceal(const Conditions& conditions) {
    // The faded gain is remembered, so the fading compounds by subframe: at a loss count of 4, a
    // last pitch gain of 10000 gives at most about 3000, then 900.
    return remember(mult(std::min(gmed_n(recent_), last_), (*fading_)[conditions.lossCount]));
}

int16_t GainConcealer::accept(int16_t gain, const Conditions& conditions) {
    lastGood_ = conditions.previous.bad ? std::min(gain, lastGood_) : gain;
    return remember(lastGood_);
}

int16_t GainConcealer::remember(int16_t gain) {
    // The ceiling limits what is remembered, not what is returned.
    last_ = std::min(gain, ceiling_);
    push(recent_, last_);
    return gain;
}

void ExcitationControl::Ex_ctrl(Subframe& excitation, const Conditions& conditions) {
    constexpr int kFaint = 5;
    constexpr int kShortLoss = 4;
    constexpr int kGainBits = 10;
    const int16_t level = sature(Scaled(L_sature(2 * energyOf(excitation))).squareRoot().toFixed(-2));
    const bool shortLoss = conditions.lossCount < kShortLoss;

    if (conditions.lowRateNoise(5) && shortLoss && conditions.unreliable() && level > kFaint &&
        level < gmed_n(levels_)) {
        // Towards the usual level, but not in one leap.
        const int recent = std::min<int>(levels_.back(), (levels_.back() + levels_[levels_.size() - 2]) / 2);
        const int rise = conditions.unvoicedFrames < 7 || conditions.previous.bad ? 3 : 4;
        const int wanted = std::min<int>(gmed_n(levels_), rise * recent);
        const int limit = conditions.current.degraded ? 3 << kGainBits : INT16_MAX;
        // In Q10: for a level of 100 and 400 wanted, the gain is 4096, or 4; a degraded frame
        // stops at 3072. The test against kFaint has ruled out a zero divisor.
        const int gain = std::min((wanted << kGainBits) / level, limit);
        for (int16_t& sample : excitation) sample = sature(sample * gain >> kGainBits);
    }
    // This is the level before any lift. Subframes in noise near a short loss are left out, or
    // their dips would lower the median.
    if (!(conditions.inNoise && conditions.afterLoss() && shortLoss)) push(levels_, level);
}

}  // namespace nuvorel::amrnb
