/*
 * Chooses between speech and a SID for each frame and averages recent frames into the description
 * of the background. dtx_buffer fills a ring of spectra and levels, and dtx_enc reads it when the
 * decision calls for a fresh SID, so a frame must be buffered before then to count.
 */
#include "encoder/dtx_encoder.h"

#include <algorithm>

#include "common/lsp.h"
#include "encoder/lsf_search.h"

namespace nuvorel::amrnb {

DtxEncoder::DtxEncoder() {
    lsps_.fill(kInitialLsp);
}

DtxEncoder::Decision DtxEncoder::tx_dtx_handler(bool voice) {
    // The saturating addition holds the count at its initial INT16_MAX until the first fresh SID.
    framesSinceAnalysis_ = add(framesSinceAnalysis_, 1);
    if (voice) {
        hangover_ = kDtxHangover;
        return Decision::kSpeech;
    }
    if (hangover_ == 0) {
        framesSinceAnalysis_ = 0;
        return Decision::kFreshSid;
    }
    --hangover_;
    // One number rises as the other falls, so the choice stays the same throughout a hangover.
    return framesSinceAnalysis_ + hangover_ < kFreshAnalysisFrames ? Decision::kRepeatSid : Decision::kSpeech;
}

void DtxEncoder::dtx_buffer(const Lsp& lsp, std::span<const int16_t, kFrameLength> speech) {
    newest_ = (newest_ + 1) % kNoiseHistory;
    lsps_[newest_] = lsp;
    // Halving the logarithm of the energy gives that of the amplitude.
    levels_[newest_] = logEnergyOf(speech) >> 1;
}

void DtxEncoder::dtx_enc(Decision decision, GainPredictor& predictor, ParameterWriter& parameters) {
    if (decision == Decision::kFreshSid) {
        describeBackground();
        predictor.restartFromNoise(noiseLevelOf(sid_[kSidEnergyParameter]));
    }
    for (const int16_t parameter : sid_) parameters.next() = parameter;
}

void DtxEncoder::describeBackground() {
    constexpr int kHighestEnergyIndex = 63;
    int twiceTheMean = 0;
    for (const int16_t level : levels_) twiceTheMean += level >> 2;
    // Adding 128 rounds to steps of 256, a quarter of a doubling: 650 above the lowest level gives
    // index 3.
    sid_[kSidEnergyParameter] = std::clamp(((twiceTheMean >> 1) - noiseLevelOf(0) + 128) >> 8, 0, kHighestEnergyIndex);

    const Lsf lsf = Reorder_lsf(Lsp_lsf(meanOf(lsps_)));
    const int prediction = nearestSidPrediction(lsf);
    sid_[kSidPredictionParameter] = prediction;
    Q_plsf_3(MRDTX, lsf, sidPrediction(prediction), std::span(sid_).subspan(kSidFirstLsfParameter, kSidLsfParameters));
}

}  // namespace nuvorel::amrnb
