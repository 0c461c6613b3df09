#pragma once

#include <array>
#include <cstdint>

#include "common/comfort_noise.h"
#include "common/gains.h"
#include "common/lsp.h"
#include "decoder/noise_generator.h"

namespace nuvorel::amrnb {

/// Follows the encoder through its pauses, and fills them with comfort noise.
class DtxDecoder {
public:
    enum class State {
        kSpeech,
        kNoise,
        kMuting,  ///< The updates have stopped coming, so the noise fades.
    };

    struct Noise {
        Synthesis synthesis;
        Lsf lsf;
    };

    DtxDecoder();

    /// First for every frame. @return whether it is speech.
    bool rx_dtx_handler(AMRNBRxFrameType type);
    State previousState() const { return previousState_; }

    /// For a frame that is not speech. A SID frame also sets `predictor` as the encoder has.
    Noise dtx_dec(AMRNBMode mode, const int16_t* parameters, FilterMemory& memory, GainPredictor& predictor);

    /// After a speech frame.
    void dtx_dec_activity_update(const Lsf& lsf, const Frame& synthesis);

private:
    struct Background {
        Lsp lsp = kInitialLsp;
        int16_t level = 3500;  ///< The amplitude as a base-2 logarithm in Q11.
    };

    bool isSid() const { return type_ == RX_SID_FIRST || type_ == RX_SID_UPDATE || type_ == RX_SID_BAD; }

    State nextState();
    void followHangover();
    void analyseHangover(AMRNBMode mode);
    void readSid(const int16_t* parameters);
    void startGlide();

    AMRNBRxFrameType type_ = RX_NO_DATA;
    State state_ = State::kNoise;
    State previousState_ = State::kNoise;

    // The noise glides from one description to the next over the time between two SID frames.
    Background from_;
    Background to_;
    int16_t glideRate_ = 8192;  ///< Per frame, Q15.
    int16_t framesSinceSid_ = 0;
    int16_t levelAdjustment_ = 0;
    bool described_ = false;  ///< Whether `to_` has ever come from the stream.

    // The encoder's hangover logic, mirrored.
    int hangover_ = kDtxHangover;
    int16_t framesSinceAnalysis_ = kFreshAnalysisFrames + 1;
    bool hangoverAdded_ = false;

    // The last speech frames.
    LsfHistory lsfs_;
    std::array<int16_t, kNoiseHistory> levels_ = filledWith<kNoiseHistory>(to_.level);
    int newest_ = 0;

    NoiseGenerator generator_;
};

}  // namespace nuvorel::amrnb
