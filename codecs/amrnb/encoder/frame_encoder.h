#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/filters.h"
#include "common/frame.h"
#include "encoder/dtx_encoder.h"
#include "encoder/envelope.h"
#include "encoder/excitation_coder.h"
#include "encoder/open_loop_pitch.h"
#include "encoder/voice_detector.h"

namespace nuvorel::amrnb {

/// Turns samples into parameters. The frame that it codes ends 40 samples before the newest one.
class FrameEncoder {
public:
    static constexpr int kLookAhead = 40;

    explicit FrameEncoder(bool dtx) : dtx_(dtx) {}

    void reset() { *this = FrameEncoder(dtx_); }

    /// Takes the samples that come before the first frame.
    void cod_amr_first(std::span<const int16_t, kLookAhead> pcm);

    /// @return the mode of `parameters`: `mode`, or MRDTX.
    AMRNBMode cod_amr(AMRNBMode mode, std::span<const int16_t, kFrameLength> pcm, Parameters& parameters);

private:
    /// Where the frame that is coded starts in `speech_`, which ends with the 160 newest samples.
    static constexpr int kPresentFrame = kFrameLength - kLookAhead;

    void Pre_Process(std::span<const int16_t> pcm, int16_t* filtered);
    FrameAnalysis analyse(AMRNBMode mode);

    bool dtx_;
    Biquad highPass_;
    std::array<int16_t, 2 * kFrameLength> speech_{};
    std::array<int16_t, kLongestLag + kFrameLength> weighted_{};
    FilterMemory weightingMemory_{};

    EnvelopeCoder envelope_;
    OpenLoopPitch openLoop_;
    ExcitationCoder excitation_;
    VoiceDetector detector_;
    DtxEncoder pauses_;
};

}  // namespace nuvorel::amrnb
