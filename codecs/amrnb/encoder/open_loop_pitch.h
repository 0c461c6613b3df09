#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"
#include "common/pitch.h"
#include "common/vectors.h"
#include "encoder/voice_detector.h"

namespace nuvorel::amrnb {

/// A lag for each half of the frame.
using OpenLoopLags = std::array<int16_t, 2>;

/// Estimates the pitch from the weighted speech, to narrow the closed-loop search.
class OpenLoopPitch {
public:
    /// `weighted` is the frame, with kLongestLag samples before it. `detector` is null without DTX.
    OpenLoopLags ol_ltp(AMRNBMode mode, const int16_t* weighted, VoiceDetector* detector);

    /// Replaces the estimates of voiced halves, in MR102's history, by the lags of the first and the last subframe.
    void noteClosedLoopLags(int first, int last);

private:
    class Correlations;

    int Pitch_ol_wgh(const Correlations& correlations, int half, VoiceDetector* detector);
    static int Pitch_ol(const Correlations& correlations, VoiceDetector* detector);

    // MR102 prefers lags near the recent ones.
    std::array<int16_t, 5> voicedLags_ = filledWith<5>(kInitialLag);
    std::array<bool, 2> voiced_{};
    int16_t usualLag_ = kInitialLag;
    int16_t confidence_ = 0;  ///< Q15.
};

}  // namespace nuvorel::amrnb
