/*
 * Holds the decoder's state between frames, split by how long it lasts. Talkspurt gathers what
 * belongs to one stretch of speech and is replaced as a whole by each noise frame; the members
 * beside it survive, so that sound and predictions run on across the change. Frames must therefore
 * be decoded in order, by one object per stream.
 */
#pragma once

#include <array>
#include <cstdint>

#include "common/filters.h"
#include "common/gains.h"
#include "common/lsf_coding.h"
#include "common/lsp.h"
#include "common/pitch.h"
#include "decoder/background.h"
#include "decoder/concealment.h"
#include "decoder/conditions.h"
#include "decoder/dtx_decoder.h"
#include "decoder/phase_dispersion.h"
#include "decoder/post_filter.h"

namespace nuvorel::amrnb {

/// Turns a frame's parameters into speech or comfort noise.
class FrameDecoder {
public:
    Synthesis Decoder_amr(AMRNBMode mode, const int16_t* parameters, AMRNBRxFrameType type);

private:
    /// A subframe's two vectors and their gains.
    struct Excitation {
        Subframe adaptive;
        Subframe code;
        Gains gains;
    };

    /// What starts afresh after comfort noise.
    struct Talkspurt {
        Conditions conditions;
        // Advanced with each invented frame, so successive losses do not repeat the same pulses.
        uint16_t seed = 21845;
        LsfPredictor lsfPredictor;
        Lsf lsf = kMeanLsfMr122;
        // The history comes first and the current subframe last; the pitch prediction reads from
        // one into the other.
        std::array<int16_t, kExcitationHistory + kSubframeLength> excitation{};
        int lag = kInitialLag;
        // The limited pitch gain of an earlier subframe, for use where the current one is not yet
        // known.
        int16_t sharpening = 0;
        int jointGainIndex = 0;  ///< In MR475 it serves the next subframe too.
        GainConcealer pitchGains = GainConcealer::forPitch();
        GainConcealer codeGains = GainConcealer::forCode();
        BackgroundDetector background;
        CodeGainAverager averager;
        PhaseDispersion dispersion;
    };

    Synthesis decodeNoise(AMRNBMode mode, const int16_t* parameters);
    Synthesis decodeSpeech(ParameterReader parameters);
    void judge(AMRNBMode mode, AMRNBRxFrameType type);
    FrameLpc decodeFilters(ParameterReader& parameters);
    Lag decodeLag(int subframe, int index) const;
    Excitation decodeExcitation(int subframe, Lag lag, ParameterReader& parameters);
    GainEntry readGains(int subframe, int pitchIndexMr122, ParameterReader& parameters);
    Subframe synthesise(const Lpc& filter, const Excitation& excitation, const Lsf& lsf);
    void updateMeanLsf();

    Talkspurt talk_;
    Lsp lsp_ = kInitialLsp;
    Lsf meanLsf_ = kMeanLsfMr122;
    // The last output samples, shared by speech and noise so that the filter runs on without a
    // break.
    FilterMemory memory_{};
    // Noise sets it too: a SID frame restarts it from the noise level.
    GainPredictor gainPredictor_;
    ExcitationControl control_;
    DtxDecoder dtx_;
};

}  // namespace nuvorel::amrnb
