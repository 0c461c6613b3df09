#include "encoder/voice_detector.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace nuvorel::amrnb {
namespace {

// Twice the energy of a frame.
constexpr int64_t kLeastVoicedPower = 343040;
constexpr int64_t kLeastSpeechPower = 15000;

constexpr int16_t kLowestNoise = 40;
constexpr int16_t kHighestNoise = 16000;

/// A signal whose spectrum stays the same for this many frames is learnt as noise even while it counts as speech.
constexpr int kStationaryFrames = 20;
/// While the signal looks complex, that point stays at least this far off.
constexpr int kStationaryFramesIfComplex = 5;

// Limits on the smoothed correlation of the high-pass filtered signal.
constexpr int16_t kComplexLow = q15(0.5);
constexpr int16_t kComplexHigh = q15(0.6);
constexpr int16_t kComplexOnset = q15(0.65);
constexpr int16_t kComplexSustained = q15(0.7);
/// After 2 s of that, the next 5 s are sent whatever they hold.
constexpr int kSustainedFrames = 100;
constexpr int kComplexHangover = 250;

/// A burst of speech earns a hangover, sooner and longer in noise, which hides the ends of words.
struct HangoverRule {
    int burst;
    int frames;
};
constexpr HangoverRule kHangoverInQuiet{5, 4};
constexpr HangoverRule kHangoverInNoise{4, 7};
constexpr int kNoisyLevel = 100;

/// Moves `value` by `rate` (Q15) of the way to `goal`.
int16_t approach(int16_t value, int16_t goal, int16_t rate) {
    return add(value, mult_r(rate, sub(goal, value)));
}

}  // namespace

bool VoiceDetector::vad1(const int16_t* speech) {
    const int64_t power = 2 * energyOf({speech - kSubframeLength, kFrameLength});
    const bool lowPower = power < kLeastSpeechPower;
    if (power < kLeastVoicedPower) pitch_.clearNewest();
    if (lowPower) complexLow_.clearNewest();

    const BandLevels levels = bank_.measure(speech);
    const int noiseLevel = std::accumulate(noise_.begin(), noise_.end(), 0) / 8;
    active_.push(exceedsNoise(levels, noiseLevel));
    if (trackComplexity(lowPower)) {
        framesUntilStationary_ = std::max(framesUntilStationary_, kStationaryFramesIfComplex);
    }
    trackStationarity(levels);
    updateNoise(levels);

    if (!lowPower) return addHangover(noiseLevel);
    burstFrames_ = hangover_ = complexFrames_ = complexHangover_ = 0;
    return false;
}

bool VoiceDetector::exceedsNoise(const BandLevels& levels, int noiseLevel) const {
    // On the mean squared ratio of level to noise, Q9. Speech stands out less from loud noise.
    constexpr int kThresholdInQuiet = 1260;
    constexpr int kThresholdInNoise = 720;
    constexpr int kLoudNoise = 6300;
    const int threshold =
        kThresholdInQuiet - (kThresholdInQuiet - kThresholdInNoise) * std::min(noiseLevel, kLoudNoise) / kLoudNoise;

    int32_t sum = 0;
    for (int band = 0; band < kBands; ++band) {
        const int16_t ratio = sature((levels[band] << 9) / noise_[band]);
        sum += ratio * ratio >> 9;
    }
    return sum > threshold * kBands;
}

/// @return whether the signal has looked complex for a while.
bool VoiceDetector::trackComplexity(bool lowPower) {
    // A high value is hard to gain and easy to lose.
    int16_t rate = q15(0.08);
    if (smoothedCorrelation_ >= kComplexHigh) rate = highPassCorrelation_ < smoothedCorrelation_ ? q15(0.2) : q15(0.02);
    smoothedCorrelation_ = std::max(approach(smoothedCorrelation_, highPassCorrelation_, rate), kLeastCorrelation);
    if (lowPower) smoothedCorrelation_ = kLeastCorrelation;

    complexHigh_.push(smoothedCorrelation_ > kComplexHigh);
    complexLow_.push(smoothedCorrelation_ > kComplexLow);
    complexFrames_ = smoothedCorrelation_ > kComplexSustained ? std::min(complexFrames_ + 1, kSustainedFrames + 1) : 0;
    return complexHigh_.all(8) || complexLow_.all(15);
}

void VoiceDetector::trackStationarity(const BandLevels& levels) {
    constexpr int16_t kLeastLevel = 184;
    constexpr int kLargestChange = 1000;  // the sum over the bands of larger / smaller level, Q6

    int change = 0;
    for (int band = 0; band < kBands; ++band) {
        const int level = std::max(levels[band], kLeastLevel);
        const int average = std::max(averageLevels_[band], kLeastLevel);
        change += (std::max(level, average) << 6) / std::min(level, average);
    }
    const bool active = active_.all(1);
    if (pitch_.all(2) || tone_.all(5) || active_.none(8) || change > kLargestChange) {
        framesUntilStationary_ = kStationaryFrames;
    } else if (active && framesUntilStationary_ > 0) {
        --framesUntilStationary_;
    }

    int16_t rate = active ? q15(0.1) : q15(0.5);
    if (framesUntilStationary_ == kStationaryFrames) rate = q15(1);
    for (int band = 0; band < kBands; ++band) averageLevels_[band] = approach(averageLevels_[band], levels[band], rate);
}

void VoiceDetector::updateNoise(const BandLevels& levels) {
    struct Pace {
        int16_t up;
        int16_t down;
        int16_t creep;  ///< Keeps small values moving.
    };
    constexpr Pace kInPause{q15(0.05), q15(0.064), 2};
    constexpr Pace kInStationarySignal{q15(0.015), q15(0.057), 2};
    constexpr Pace kInSpeech{0, q15(0.057), 0};

    Pace pace = kInSpeech;
    if (complexHangover_ == 0 && framesUntilStationary_ == 0) pace = kInStationarySignal;
    if (complexHangover_ == 0 && active_.none(4) && pitch_.none(4)) pace = kInPause;

    // The levels are a frame old, so that the start of a word is not taken for noise.
    for (int band = 0; band < kBands; ++band) {
        const int16_t level = previousLevels_[band];
        const int moved = level < noise_[band] ? approach(noise_[band], level, pace.down) - kInPause.creep
                                               : approach(noise_[band], level, pace.up) + pace.creep;
        noise_[band] = std::clamp<int>(moved, kLowestNoise, kHighestNoise);
    }
    previousLevels_ = levels;
}

bool VoiceDetector::addHangover(int noiseLevel) {
    if (complexFrames_ > kSustainedFrames) complexHangover_ = kComplexHangover;
    if (complexHangover_ > 0) {
        --complexHangover_;
        burstFrames_ = kHangoverInNoise.burst;
        return true;
    }
    if (active_.none(10, 1) && smoothedCorrelation_ > kComplexOnset) return true;

    if (active_.all(1)) {
        const HangoverRule rule = noiseLevel > kNoisyLevel ? kHangoverInNoise : kHangoverInQuiet;
        burstFrames_ = std::min(burstFrames_ + 1, kHangoverInQuiet.burst);
        if (burstFrames_ >= rule.burst) hangover_ = rule.frames;
        return true;
    }
    burstFrames_ = 0;
    if (hangover_ == 0) return false;
    --hangover_;
    return true;
}

void VoiceDetector::vad_pitch_detection(const std::array<int16_t, 2>& lags) {
    constexpr int kSteadyDistance = 4;
    int steadyLags = 0;
    for (const int16_t lag : lags) {
        if (std::abs(lag - previousLag_) < kSteadyDistance) ++steadyLags;
        previousLag_ = lag;
    }
    pitch_.push(steadyLags + previousSteadyLags_ >= 4);
    previousSteadyLags_ = steadyLags;
}

void VoiceDetector::vad_tone_detection_update(bool oneLagPerFrame) {
    if (oneLagPerFrame) tone_.push(true);
    tone_.push(false);
}

void VoiceDetector::vad_tone_detection(int32_t maxCorrelation, int32_t energy) {
    constexpr int16_t kToneCorrelation = 21298;  // 0.65
    const int16_t rounded = round(energy);
    if (rounded > 0 && L_msu(maxCorrelation, rounded, kToneCorrelation) > 0) tone_.setNewest();
}

}  // namespace nuvorel::amrnb
