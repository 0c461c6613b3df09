/*
 * Predicts the code gain of a subframe from the levels of past factors and turns the coded entries
 * into gains. The prediction is a sum of base-2 logarithms: the mean length for the mode, plus the
 * weighted history, minus the length of the code vector. The history is held on two scales,
 * decibels and log2 for MR122, and both are refreshed together so that the mode may change between
 * subframes.
 */
#include "common/gains.h"

#include <algorithm>
#include <numeric>
#include <span>

#include "common/formulas.h"
#include "common/pulses.h"
#include "common/tables/gain_books.h"

namespace nuvorel::amrnb {
namespace {

constexpr double kDecibelsPerDoubling = 20 * std::numbers::ln2 / std::numbers::ln10;
constexpr int16_t kDoublingsPerDecibel = q15(1 / kDecibelsPerDoubling);
// About 6.02 dB per doubling, so 24660.
constexpr auto kDecibelsPerDoublingQ12 = static_cast<int32_t>(math::round(4096 * kDecibelsPerDoubling));

// The weights of the past levels, the oldest first.
constexpr std::array<int16_t, GainPredictor::kTaps> kWeightsQ13{1556, 2785, 4751, 5571};
constexpr std::array<int16_t, GainPredictor::kTaps> kWeightsMr122Q6{12, 22, 37, 44};

/// By mode: the mean length of the scaled code vector, as a base-2 logarithm in Q16.
constexpr auto kMeanLengths = math::tabulate<int32_t, MRDTX>([](int mode) {
    constexpr std::array kMeanDecibels{33.0, 33.0, 33.0, 28.75, 30.0, 36.0, 33.0, 36.0};
    const double perSample = kMeanDecibels[mode] / kDecibelsPerDoubling;
    // A vector's length grows with the root of its sample count, hence half the logarithm of the
    // subframe length. For 36 dB this is about 5.98 + 2.66 = 8.64 before scaling.
    return math::round(65536 * (perSample + math::log(kSubframeLength) / std::numbers::ln2 / 2));
});

}  // namespace

int16_t pitchGainOf(AMRNBMode mode, int index) {
    return mode == MR122 ? kPitchGains[index] & ~3 : kPitchGains[index];
}

int32_t codeFactorOf(int index) {
    return 2 * kCodeFactors[index];
}

JointGainBook::JointGainBook(AMRNBMode mode, int subframe) : stride_(mode == MR475 ? 4 : 2) {
    std::span<const int16_t> book = kJointGainsHighRate;
    if (mode <= MR59) book = kJointGainsLowRate;
    if (mode == MR475) book = kJointGainsMr475;
    // A row of MR475 holds two pairs, the even subframe's first. Subframe 3 therefore starts at
    // column 2 and steps by 4.
    rows_ = &book[mode == MR475 ? subframe % 2 * 2 : 0];
    size_ = static_cast<int>(book.size()) / stride_;
}

Scaled GainPredictor::gc_pred(AMRNBMode mode, const Subframe& code) const {
    const int32_t past =
        mode == MR122 ? dot(kWeightsMr122Q6.data(), log2_.data(), kTaps)
                      : wrap(Mpy_32_16(dot(kWeightsQ13.data(), decibels_.data(), kTaps), kDoublingsPerDecibel) >> 7);
    // Half the logarithm of the energy is that of the length. Squaring doubled the fractional
    // bits, hence the factor of -2.
    const int32_t length = Scaled(energyOf(code), -2 * codeFractionBitsOf(mode)).log2() / 2;
    const Logarithm gain = logarithmOfQ16(kMeanLengths[mode] + past - length);
    // With the exponent held at 14 the mantissa keeps its precision: a logarithm of 5.5 gives
    // 23170 / 512 = 45.25, where MR122 gets 45.
    return mode == MR122 ? Scaled(Pow2(gain)) : Scaled(Pow2({14, gain.fraction}), gain.exponent - 14);
}

void GainPredictor::gc_pred_update(FactorLevel level) {
    push(decibels_, level.decibels);
    push(log2_, level.log2);
}

void GainPredictor::gc_pred_update(int32_t factor) {
    const int32_t log2 = Scaled(factor, -kFactorBits).log2();
    const int32_t decibels = wrap(int64_t{log2} * kDecibelsPerDoublingQ12 >> 12);
    // From Q16 to Q10. A factor of 8192, which is 2, becomes 6165 in decibels and 1024 in log2.
    gc_pred_update({sature(L_shr_r(decibels, 6)), sature(L_shr_r(log2, 6))});
}

Gains GainPredictor::accept(AMRNBMode mode, const Subframe& code, GainEntry entry) {
    // The prediction must come before the update, or the factor would take part in predicting its
    // own gain.
    const Gains gains{entry.pitch, codeGainOf(mode, gc_pred(mode, code), entry.factor)};
    gc_pred_update(entry.factor);
    return gains;
}

void GainPredictor::conceal() {
    const auto meanOf = [](const auto& levels) -> int16_t {
        return std::accumulate(levels.rbegin(), levels.rend(), int16_t{0}, add) >> 2;
    };
    // The saturating sum already keeps the decibel mean at -8192 or above, higher than the lowest
    // level of -14336, so just the log2 mean needs a floor.
    gc_pred_update({meanOf(decibels_), std::max(meanOf(log2_), kLowestLevel.log2)});
}

void GainPredictor::restartFromNoise(int level) {
    constexpr int kOffset = 9000;
    constexpr int kFloor = -14436;
    const auto decibels = static_cast<int16_t>(std::clamp(level - kOffset, kFloor, 0));
    // With four equal levels the next prediction depends on the noise alone. A `level` of 5000
    // gives -4000 here and -665 in log2.
    decibels_.fill(decibels);
    log2_.fill(mult(decibels, kDoublingsPerDecibel));
}

Subframe mixExcitation(AMRNBMode mode, const Subframe& adaptive, const Subframe& code, Gains gains) {
    // Both products get the format of the code vector times a Q1 gain. With gains that are not negative their sum
    // stays within 32 bits.
    const int bits = codeFractionBitsOf(mode) + 1;
    // The shift must not be negative, so the code vector can have at most 13 fractional bits.
    const auto pitch = static_cast<int16_t>(gains.pitch >> (14 - bits));
    Subframe mixed;
    for (int n = 0; n < kSubframeLength; ++n) {
        mixed[n] = sature((adaptive[n] * pitch + code[n] * gains.code + (1 << (bits - 1))) >> bits);
    }
    return mixed;
}

}  // namespace nuvorel::amrnb
