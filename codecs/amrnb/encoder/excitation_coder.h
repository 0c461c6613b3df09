#pragma once

#include <array>
#include <cstdint>

#include "common/filters.h"
#include "common/frame.h"
#include "common/pitch.h"
#include "encoder/closed_loop_pitch.h"
#include "encoder/gain_quantiser.h"
#include "encoder/open_loop_pitch.h"
#include "encoder/tone_stability.h"
#include "encoder/weighting.h"

namespace nuvorel::amrnb {

/// What is known about a frame before its excitation is searched.
struct FrameAnalysis {
    AMRNBMode mode;
    const int16_t* speech;  ///< With ten samples before it.
    Lsp lsp;
    std::array<WeightingFilter, kSubframes> weighting;
    FrameLpc quantised;
    OpenLoopLags lags;
};

/// Analysis by synthesis: chooses each subframe's excitation by running the decoder's filters on it.
class ExcitationCoder {
public:
    /// Appends the parameters of the four subframes. @return their whole lags.
    std::array<int, kSubframes> encode(const FrameAnalysis& frame, ParameterWriter& parameters);

    /// Forgets what the decoder forgets during comfort noise.
    void pause();

    GainPredictor& gainPredictor() { return gains_.predictor(); }

private:
    struct Memories {
        FilterMemory synthesis{};
        FilterMemory error{};  ///< The speech less the synthesis.
        FilterMemory weightedError{};
        int16_t sharpening = 0;
    };

    int encodeSubframe(const FrameAnalysis& frame, int subframe, ParameterWriter& parameters);
    std::array<int, 2> encodePair(const FrameAnalysis& frame, int even, ParameterWriter& parameters);

    Target subframePreProc(const FrameAnalysis& frame, int subframe) const;
    SubframeMatch search(const FrameAnalysis& frame, int subframe, ParameterWriter& parameters);
    void subframePostProc(const FrameAnalysis& frame, int subframe, const SubframeMatch& match, Gains gains);

    int16_t* excitationOf(int subframe) { return &excitation_[kExcitationHistory + subframe * kSubframeLength]; }

    std::array<int16_t, kExcitationHistory + kFrameLength> excitation_{};
    Memories memories_;
    ClosedLoopPitch pitch_;
    GainQuantiser gains_;
    ToneStability stability_;
};

}  // namespace nuvorel::amrnb
