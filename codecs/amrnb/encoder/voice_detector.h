#pragma once

#include <array>
#include <cstdint>

#include "common/formulas.h"
#include "common/vectors.h"
#include "encoder/filter_bank.h"

namespace nuvorel::amrnb {

/// The last 15 answers to one question.
class FlagHistory {
public:
    void push(bool flag) { bits_ = (bits_ << 1 | (flag ? 1 : 0)) & maskOf(15); }
    void setNewest() { bits_ |= 1; }
    void clearNewest() { bits_ &= ~1U; }

    /// These look at the newest `count` flags, after the `skipped` very newest.
    bool all(int count) const { return (bits_ & maskOf(count)) == maskOf(count); }
    bool none(int count, int skipped = 0) const { return (bits_ >> skipped & maskOf(count)) == 0; }

private:
    static constexpr uint32_t maskOf(int count) { return (1U << count) - 1; }

    uint32_t bits_ = 0;
};

/// Tells speech from background by comparing the level in nine bands with an estimate of the noise. The open-loop
/// pitch search reports voicing, tones and complex signals such as music, which must not be learnt as noise.
class VoiceDetector {
public:
    /// Judges the 160 newest samples; the 40 before them are read too. @return whether they must be sent as speech.
    bool vad1(const int16_t* speech);

    void vad_pitch_detection(const std::array<int16_t, 2>& lags);

    /// Opens the tone flag of the next search; a search over a whole frame counts as two.
    void vad_tone_detection_update(bool oneLagPerFrame);
    void vad_tone_detection(int32_t maxCorrelation, int32_t energy);

    /// `correlation` is Q15.
    void vad_complex_detection_update(int16_t correlation) { highPassCorrelation_ = correlation; }

private:
    static constexpr int16_t kInitialNoise = 150;
    static constexpr int16_t kLeastCorrelation = q15(0.4);

    bool exceedsNoise(const BandLevels& levels, int noiseLevel) const;
    bool trackComplexity(bool lowPower);
    void trackStationarity(const BandLevels& levels);
    void updateNoise(const BandLevels& levels);
    bool addHangover(int noiseLevel);

    FilterBank bank_;
    BandLevels noise_ = filledWith<kBands>(kInitialNoise);
    BandLevels averageLevels_ = noise_;
    BandLevels previousLevels_ = noise_;

    FlagHistory active_;  ///< The decisions before hangover.
    FlagHistory pitch_;
    FlagHistory tone_;
    FlagHistory complexHigh_;
    FlagHistory complexLow_;

    int burstFrames_ = 0;
    int hangover_ = 0;
    int framesUntilStationary_ = 0;
    int complexFrames_ = 0;
    int complexHangover_ = 0;

    int16_t previousLag_ = 0;
    int previousSteadyLags_ = 0;
    int16_t highPassCorrelation_ = kLeastCorrelation;
    int16_t smoothedCorrelation_ = kLeastCorrelation;
};

}  // namespace nuvorel::amrnb
