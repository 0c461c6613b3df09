#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/comfort_noise.h"
#include "common/frame.h"
#include "common/gains.h"

namespace nuvorel::amrnb {

/// Decides which frames are not sent as speech, and describes the background for them.
class DtxEncoder {
public:
    enum class Decision {
        kSpeech,
        kRepeatSid,  ///< A pause, too soon after speech for the history to hold only background.
        kFreshSid,
    };

    DtxEncoder();

    Decision tx_dtx_handler(bool voice);

    /// Notes every frame's spectrum and energy.
    void dtx_buffer(const Lsp& lsp, std::span<const int16_t, kFrameLength> speech);

    /// Appends the SID parameters. Fresh ones also set `predictor` as the decoder will.
    void dtx_enc(Decision decision, GainPredictor& predictor, ParameterWriter& parameters);

private:
    void describeBackground();

    std::array<Lsp, kNoiseHistory> lsps_;
    std::array<int16_t, kNoiseHistory> levels_{};  ///< Of the amplitude: base-2 logarithms in Q10.
    int newest_ = 0;
    std::array<int16_t, kSidParameters> sid_{};
    int hangover_ = kDtxHangover;
    int16_t framesSinceAnalysis_ = INT16_MAX;
};

}  // namespace nuvorel::amrnb
