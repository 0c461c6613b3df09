#include "decoder/background.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "common/operators.h"

namespace nuvorel::amrnb {
namespace {

constexpr int kOneQ13 = 1 << 13;

/// The spectrum has changed if the LSFs' relative distances from their means add up to more than 0.65 (Q13).
constexpr int kLargeDeviation = 5325;
/// That is speech if it lasts more than this many subframes; averaging then rests for ten frames.
constexpr int kLongChange = 10;
constexpr int kRestingSubframes = 40;

int deviationOf(const Lsf& lsf, const Lsf& mean) {
    int sum = 0;
    for (int i = 0; i < kOrder; ++i) sum += std::abs(mean[i] - lsf[i]) * kOneQ13 / std::max<int>(mean[i], 1);
    return sum;
}

}  // namespace

/// Neither silent nor loud, and near the floor of the last 1.2 s or quiet of late.
bool BackgroundDetector::looksLikeNoise(int16_t energy) const {
    constexpr int kSilent = 20;
    constexpr int kQuiet = 1953;
    constexpr int kLoud = 17578;
    if (energy <= kSilent || energy >= kLoud) return false;
    if (*std::max_element(energies_.begin(), energies_.end() - 4) <= kSilent) return false;
    return energy < 16 * *std::min_element(energies_.begin(), energies_.end()) ||
           *std::max_element(energies_.end() - 20, energies_.end()) < kQuiet;
}

void BackgroundDetector::Bgn_scd(const Frame& synthesis, Conditions& conditions) {
    constexpr int kMostNoiseFrames = 30;
    constexpr int kMostUnvoicedFrames = 10;
    const int16_t energy = extract_h(L_sature(8 * energyOf(synthesis)));
    noiseFrames_ = looksLikeNoise(energy) ? std::min(noiseFrames_ + 1, kMostNoiseFrames) : 0;
    push(energies_, energy);
    conditions.inNoise = noiseFrames_ > 1;

    // The longer the noise has lasted, the more it takes to count as voiced: 0.85, 0.95, then 1.
    const int16_t voicedGain = noiseFrames_ > 15 ? 16383 : noiseFrames_ > 8 ? 15565 : 13926;
    const int16_t usualGain = noiseFrames_ > 20 ? gmed_n(pitchGains_) : gmed_n(tailOf<5>(pitchGains_));
    conditions.unvoicedFrames =
        usualGain > voicedGain ? 0 : std::min(conditions.unvoicedFrames + 1, kMostUnvoicedFrames);
}

int16_t CodeGainAverager::Cb_gain_average(int16_t gain, const Lsf& lsf, const Lsf& meanLsf,
                                          const Conditions& conditions) {
    push(gains_, gain);
    const int deviation = deviationOf(lsf, meanLsf);
    changingSubframes_ = deviation > kLargeDeviation ? add(changingSubframes_, 1) : 0;
    if (changingSubframes_ > kLongChange) subframesSinceSpeech_ = 0;
    const bool steady = subframesSinceSpeech_ >= kRestingSubframes && deviation <= kLargeDeviation;
    subframesSinceSpeech_ = add(subframesSinceSpeech_, 1);
    if (!steady || (conditions.mode > MR67 && conditions.mode != MR102)) return gain;

    // Up to a deviation of 0.4 only the mean counts. Errors in noise widen that to 0.55, and lengthen the mean.
    const int allMean = conditions.lowRateNoise(1) && conditions.unreliable() ? 4506 : 3277;
    const int count = conditions.lowRateNoise() && conditions.afterLoss() ? 7 : 5;
    const int mean = (std::accumulate(gains_.end() - count, gains_.end(), 0) + count / 2) / count;
    const int share = std::clamp(4 * (deviation - allMean), 0, kOneQ13);
    return (share * gain + (kOneQ13 - share) * mean + kOneQ13 / 2) >> 13;
}

void CodeGainAverager::expectSpeech() {
    changingSubframes_ = 2 * kLongChange;
    subframesSinceSpeech_ = 0;
}

}  // namespace nuvorel::amrnb
