// Recognising steady background noise in speech frames, and keeping it from fluttering.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"
#include "common/vectors.h"
#include "decoder/conditions.h"

namespace nuvorel::amrnb {

class BackgroundDetector {
public:
    /// Of each good subframe.
    void notePitchGain(int16_t gain) { push(pitchGains_, gain); }

    /// Sets `inNoise` and `unvoicedFrames` for the frame after `synthesis`.
    void Bgn_scd(const Frame& synthesis, Conditions& conditions);

private:
    bool looksLikeNoise(int16_t energy) const;

    std::array<int16_t, 60> energies_{};
    std::array<int16_t, 9> pitchGains_{};
    int noiseFrames_ = 0;
};

class CodeGainAverager {
public:
    /// @return `gain` mixed with the recent ones, the more so the nearer `lsf` is to its long-term mean.
    int16_t Cb_gain_average(int16_t gain, const Lsf& lsf, const Lsf& meanLsf, const Conditions& conditions);

    /// Whatever follows comfort noise is taken for speech.
    void expectSpeech();

private:
    std::array<int16_t, 7> gains_{};
    int16_t changingSubframes_ = 0;
    int16_t subframesSinceSpeech_ = 0;
};

}  // namespace nuvorel::amrnb
