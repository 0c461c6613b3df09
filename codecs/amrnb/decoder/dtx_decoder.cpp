/*
 * Decides for each frame whether it is speech or part of a pause, and synthesises the noise for
 * the pauses. rx_dtx_handler() must come first, since the other methods rely on the type, states
 * and counters it sets; then follows dtx_dec() for noise or dtx_dec_activity_update() for speech.
 * The speech history gathered by the latter describes the noise when a pause begins, until SID
 * updates bring new targets to glide to.
 */
#include "decoder/dtx_decoder.h"

#include <algorithm>

#include "common/lsf_coding.h"

namespace nuvorel::amrnb {
namespace {

constexpr int kFramesUntilMuting = 50;
constexpr int16_t kMutingStep = 256;
constexpr int kLongestGlide = 32;

/// By mode, Q11: the lower rates code background noise too softly, and comfort noise should match them.
constexpr std::array<int16_t, MRDTX> kLevelAdjustments{-1023, -878, -732, -586, -440, -294, -148, 0};

}  // namespace

DtxDecoder::DtxDecoder() {
    lsfs_.fill(kMeanLsfMr122);
}

bool DtxDecoder::rx_dtx_handler(AMRNBRxFrameType type) {
    type_ = type;
    previousState_ = state_;
    state_ = nextState();
    // This needs the new state_, by which a frame without data counts as pause or as lost speech.
    followHangover();
    return state_ == State::kSpeech;
}

DtxDecoder::State DtxDecoder::nextState() {
    const bool unusable = type_ == RX_ONSET || type_ == RX_SPEECH_BAD || type_ == RX_NO_DATA;
    // Unusable frames continue whatever was going on: after speech they are still speech, to be
    // concealed, and in a pause they are noise.
    if (!isSid() && !(unusable && previousState_ != State::kSpeech)) {
        framesSinceSid_ = 0;
        return State::kSpeech;
    }
    framesSinceSid_ = add(framesSinceSid_, 1);
    if (type_ == RX_SID_UPDATE) return State::kNoise;
    const bool stillMuting = previousState_ == State::kMuting && (isSid() || type_ == RX_NO_DATA);
    return stillMuting || framesSinceSid_ > kFramesUntilMuting ? State::kMuting : State::kNoise;
}

void DtxDecoder::followHangover() {
    // A stream that is joined in a pause has no hangover behind it.
    if (!described_ && type_ == RX_SID_UPDATE) framesSinceAnalysis_ = 0;
    framesSinceAnalysis_ = add(framesSinceAnalysis_, 1);
    hangoverAdded_ = false;

    const bool encoderPauses = isSid() || (type_ == RX_NO_DATA && state_ != State::kSpeech);
    if (!encoderPauses) {
        hangover_ = kDtxHangover;
    } else if (framesSinceAnalysis_ > kFreshAnalysisFrames) {
        // The counter starts above the limit, so the first pause gets an analysis unless it opens
        // with a SID update. Later pauses get one only if enough frames have passed since.
        hangoverAdded_ = type_ != RX_SID_BAD;
        framesSinceAnalysis_ = 0;
        hangover_ = 0;
    } else if (hangover_ == 0) {
        framesSinceAnalysis_ = 0;
    } else {
        --hangover_;
    }
}

DtxDecoder::Noise DtxDecoder::dtx_dec(AMRNBMode mode, const int16_t* parameters, FilterMemory& memory,
                                      GainPredictor& predictor) {
    if (isSid()) {
        if (hangoverAdded_) analyseHangover(mode);
        from_ = to_;
        if (type_ == RX_SID_UPDATE) readSid(parameters);
        // Halving turns the Q11 level into Q10. It must wait until to_ holds this frame's target.
        predictor.restartFromNoise(to_.level >> 1);
    }
    levelAdjustment_ = mult(levelAdjustment_, q15(0.9)) + mult(kLevelAdjustments[mode], q15(0.1));

    constexpr int kOne = 1 << 14;
    // In Q14. With SID frames eight apart the rate is 4096: the SID frame itself gives 1024 * 4096
    // >> 15 = 128, times 16 = 2048, an eighth of the way, and the eighth frame arrives.
    const int16_t reached = std::min<int>(mult(shl(add(framesSinceSid_, 1), 10), glideRate_) << 4, kOne);
    const int16_t left = kOne - reached;
    Lsp lsp;
    for (int i = 0; i < kOrder; ++i) lsp[i] = shl(mult(reached, to_.lsp[i]) + mult(left, from_.lsp[i]), 1);
    const int32_t level = ((reached * to_.level + left * from_.level) >> 9) + (levelAdjustment_ << 5);
    const Lsf lsf = Lsp_lsf(lsp);
    const Noise noise{generator_.generate(lsf, level, memory), Reorder_lsf(lsf)};

    // The step follows the synthesis, so it is heard from the next frame on. 256 in Q11 lowers the
    // amplitude by an eighth of an octave.
    if (state_ == State::kMuting) {
        startGlide();
        from_ = to_;
        to_.level = sub(to_.level, kMutingStep);
    }
    if (type_ == RX_SID_UPDATE || (isSid() && hangoverAdded_)) {
        described_ = true;
        framesSinceSid_ = 0;
    }
    return noise;
}

/// The first SID frame of a pause describes nothing: the hangover before it was sent for this.
void DtxDecoder::analyseHangover(AMRNBMode mode) {
    // The hangover is a frame shorter than the history, so the newest frame replaces the oldest.
    const int oldest = (newest_ + 1) % kNoiseHistory;
    lsfs_[oldest] = lsfs_[newest_];
    levels_[oldest] = levels_[newest_];

    const Lsf mean = meanOf(lsfs_);
    generator_.learnVariation(lsfs_, mean);
    levelAdjustment_ = kLevelAdjustments[mode];
    // dtx_dec() adds the adjustment back, so this pause starts at the measured level: eight levels
    // of 4000 sum to 4000 again, whatever the mode.
    to_ = {Lsf_lsp(mean), negate(levelAdjustment_)};
    for (const int16_t level : levels_) to_.level += level >> 3;
}

void DtxDecoder::readSid(const int16_t* parameters) {
    startGlide();
    const int energyIndex = parameters[kSidEnergyParameter];
    to_.lsp = Lsf_lsp(
        decodeSidLsf(parameters[kSidPredictionParameter], {parameters + kSidFirstLsfParameter, kSidLsfParameters}));
    to_.level = energyIndex == 0 ? INT16_MIN : 2 * noiseLevelOf(energyIndex);
    // There is no earlier noise to glide from, so the new description holds at once.
    if (!described_ || previousState_ == State::kSpeech) from_ = to_;
}

void DtxDecoder::startGlide() {
    // The lower bound of 2 keeps the rate within 16 bits, at 16384.
    glideRate_ = 32768 / std::clamp<int>(framesSinceSid_, 2, kLongestGlide);
    framesSinceSid_ = 0;
}

void DtxDecoder::dtx_dec_activity_update(const Lsf& lsf, const Frame& synthesis) {
    newest_ = (newest_ + 1) % kNoiseHistory;
    lsfs_[newest_] = lsf;
    levels_[newest_] = logEnergyOf(synthesis);
}

}  // namespace nuvorel::amrnb
