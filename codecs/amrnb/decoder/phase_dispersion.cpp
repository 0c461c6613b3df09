/*
 * Spreads the pulses of the code vector over the subframe by circular convolution with a stored
 * response. The gains of this and earlier subframes settle how strong the spreading is, and a bad
 * frame in low-rate noise overrides them. The history is updated even when the mode takes no
 * dispersion, so ph_disp must see the subframes once each and in order.
 */
#include "decoder/phase_dispersion.h"

#include <algorithm>

#include "common/vectors.h"
#include "decoder/tables.h"

namespace nuvorel::amrnb {
namespace {

constexpr int16_t kUnvoicedGain = 9830;  // 0.6
constexpr int16_t kVoicedGain = 14746;   // 0.9
constexpr int16_t kFaintCodeGain = 10;
constexpr int kOnsetSubframes = 2;

Subframe convolveCircularly(const Subframe& code, const int16_t* response) {
    std::array<int16_t, 2 * kSubframeLength> twice;
    std::copy_n(response, kSubframeLength, std::copy_n(response, kSubframeLength, twice.begin()));

    std::array<int32_t, kSubframeLength> sums{};
    for (int position = 0; position < kSubframeLength; ++position) {
        if (code[position] == 0) continue;
        // Reading from here delays the response by `position` and wraps its tail to the front: at
        // position 3, delayed[3] is response[0] and delayed[0] is response[kSubframeLength - 3].
        const int16_t* delayed = &twice[kSubframeLength - position];
        for (int n = 0; n < kSubframeLength; ++n) sums[n] += code[position] * delayed[n] >> 15;
    }
    Subframe spread;
    for (int n = 0; n < kSubframeLength; ++n) spread[n] = sature(sums[n]);
    return spread;
}

}  // namespace

PhaseDispersion::Level PhaseDispersion::levelFor(Gains gains) {
    push(pitchGains_, gains.pitch);
    // A code gain of 201 after 100 starts an onset, which covers that subframe and the next.
    onset_ = gains.code > 2 * previousCodeGain_ ? kOnsetSubframes : std::max(onset_ - 1, 0);
    previousCodeGain_ = gains.code;
    if (gains.code < kFaintCodeGain) return kNone;

    const Level level = gains.pitch >= kVoicedGain ? kNone : gains.pitch > kUnvoicedGain ? kMedium : kStrong;
    if (onset_ > 0) return level == kStrong ? kMedium : kNone;
    const auto unvoiced = [](int16_t gain) { return gain < kUnvoicedGain; };
    if (std::count_if(pitchGains_.begin(), pitchGains_.end(), unvoiced) >= 3) return kStrong;
    // Outside onsets and faint code, strong spreading fades out through medium instead of stopping
    // at once.
    return level == kNone && previousLevel_ == kStrong ? kMedium : level;
}

Subframe PhaseDispersion::ph_disp(const Subframe& code, Gains gains, const Conditions& conditions) {
    Level level = levelFor(gains);
    if (conditions.current.bad && conditions.lowRateNoise(3)) level = kStrong;
    previousLevel_ = level;

    const AMRNBMode mode = conditions.mode;
    if (level == kNone || (mode > MR67 && mode != MR795)) return code;
    if (level == kMedium) return convolveCircularly(code, kMediumDispersion);
    return convolveCircularly(code, mode == MR795 ? kStrongDispersionMr795 : kStrongDispersion);
}

}  // namespace nuvorel::amrnb
