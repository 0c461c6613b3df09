/*
 * Decodes one frame at a time into samples and the filters that shaped them. The DTX decoder first
 * sorts the frame into noise or speech. For speech, judge() settles the conditions that steer all
 * concealment and smoothing, decodeFilters() yields the filters, and each subframe then passes
 * through lag, excitation and synthesis. One ParameterReader runs through these steps, so they
 * must consume parameters in stream order, even those a bad frame makes worthless. Speech state
 * lives in talk_, which noise resets, while the filter memory, gain predictor and mean LSFs carry
 * on across pauses.
 */
#include "decoder/frame_decoder.h"

#include <algorithm>
#include <utility>

#include "common/pulses.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

/// How much more of the adaptive vector a strongly voiced subframe gets, Q15; 0 for the others.
int16_t pitchEmphasisOf(AMRNBMode mode, int16_t pitchGain, int previousLag) {
    constexpr int kLongLag = 45;
    int16_t emphasis = shl(mode == MR122 ? pitchGain : std::min(pitchGain, kSharpeningLimit), 1);
    // Even the largest value, 32767 >> 2 = 8191, is below 0.5, so in MR102 a lag above 45 turns
    // the emphasis off.
    if (mode == MR102 && previousLag > kLongLag) emphasis >>= 2;
    return emphasis > q15(0.5) ? emphasis : 0;
}

/// Adds to the periodic part of `excitation`, and keeps its energy.
Subframe emphasisePitch(const Subframe& excitation, const Subframe& adaptive, int16_t emphasis, int16_t gain) {
    Subframe emphasised;
    for (int n = 0; n < kSubframeLength; ++n) {
        // The gain is in Q14 but multiplied as Q15, which halves it: a sample of 1000 with an
        // emphasis of 0.8 and a gain of 1 adds 400.
        emphasised[n] = sature(excitation[n] + mult_r(mult(adaptive[n], emphasis), gain));
    }
    agc2(excitation, emphasised);
    return emphasised;
}

/// Keeps an error in noise from growing into a tone: above 0.75 the gain rises half as fast, and stops at 0.9.
int16_t softened(int16_t pitchGain) {
    constexpr int kKnee = 12288;
    constexpr int kHighest = 14745;
    // In Q14, a gain of 1 becomes 12288 + 4096 / 2 = 14336, or 0.875.
    return pitchGain > kKnee ? std::min(kKnee + (pitchGain - kKnee) / 2, kHighest) : pitchGain;
}

}  // namespace

Synthesis FrameDecoder::Decoder_amr(AMRNBMode mode, const int16_t* parameters, AMRNBRxFrameType type) {
    // The handler advances the pause state, so it must run exactly once per frame, and before
    // judge(), which asks for the previous state.
    if (!dtx_.rx_dtx_handler(type)) return decodeNoise(mode, parameters);
    judge(mode, type);
    // These types bring no parameters of their own. A bad speech frame does, and its pulses are
    // still used, though its LSFs and gains are concealed.
    if (type == RX_NO_DATA || type == RX_ONSET) {
        const Parameters invented = build_CN_param(mode, talk_.seed);
        return decodeSpeech(ParameterReader(invented.data()));
    }
    return decodeSpeech(ParameterReader(parameters));
}

Synthesis FrameDecoder::decodeNoise(AMRNBMode mode, const int16_t* parameters) {
    const DtxDecoder::Noise noise = dtx_.dtx_dec(mode, parameters, memory_, gainPredictor_);
    // The reset also clears the conditions and the excitation history. What follows must come
    // after it, or it would be wiped out; the noise's LSFs are kept so that the next speech frame
    // interpolates from them.
    talk_ = {};
    talk_.averager.expectSpeech();
    talk_.lsf = noise.lsf;
    lsp_ = Lsf_lsp(noise.lsf);
    updateMeanLsf();
    return noise.synthesis;
}

void FrameDecoder::judge(AMRNBMode mode, AMRNBRxFrameType type) {
    Conditions& conditions = talk_.conditions;
    conditions.mode = mode;
    conditions.previous = conditions.current;
    conditions.current = {type == RX_SPEECH_BAD || type == RX_ONSET || type == RX_NO_DATA, type == RX_SPEECH_DEGRADED};

    if (dtx_.previousState() != DtxDecoder::State::kSpeech) {
        // This may be a SID frame that was taken for speech; if nothing follows, it fades fast.
        conditions.lossCount = kLongestLoss - 1;
        // The reset in decodeNoise() has cleared this flag. When set, it makes accept() hold a
        // good frame's gains to the initial limits, 1640 for pitch and 1 for code, so speech does
        // not burst out of faded noise.
        conditions.previous.bad = dtx_.previousState() == DtxDecoder::State::kMuting;
    } else if (conditions.current.bad) {
        conditions.lossCount = std::min(conditions.lossCount + 1, kLongestLoss);
    } else {
        // After the longest loss one good frame leaves 5 and a second 0. A loss that resumes after
        // just one is thus back at 6 and fades at the fastest rate.
        conditions.lossCount = conditions.lossCount == kLongestLoss ? kLongestLoss - 1 : 0;
    }
}

Synthesis FrameDecoder::decodeSpeech(ParameterReader parameters) {
    // decodeFilters() overwrites talk_.lsf, and the subframes need both ends to interpolate.
    const Lsf previousLsf = talk_.lsf;
    Synthesis synthesis;
    synthesis.filters = decodeFilters(parameters);
    for (int subframe = 0; subframe < kSubframes; ++subframe) {
        const Lag lag = decodeLag(subframe, parameters.next());
        const Subframe samples = synthesise(synthesis.filters[subframe], decodeExcitation(subframe, lag, parameters),
                                            interpolate(previousLsf, talk_.lsf, subframe));
        std::copy(samples.begin(), samples.end(), &synthesis.samples[subframe * kSubframeLength]);
        // The subframe just synthesised becomes the newest history, and the tail is free for the
        // next one.
        slide(talk_.excitation, kSubframeLength);
        // This waits until after synthesise(), which goes by the lag of the subframe before.
        talk_.lag = lag.integer();
    }
    // The verdict on this frame's samples serves the next frame; the subframes above went by the
    // one before.
    talk_.background.Bgn_scd(synthesis.samples, talk_.conditions);
    dtx_.dtx_dec_activity_update(talk_.lsf, synthesis.samples);
    updateMeanLsf();
    return synthesis;
}

FrameLpc FrameDecoder::decodeFilters(ParameterReader& parameters) {
    const AMRNBMode mode = talk_.conditions.mode;
    // Read even if the frame is bad, to bring the reader to the first lag.
    const auto indices = parameters.next(lsfSplitsOf(mode).size());
    LsfPair lsf{};
    if (talk_.conditions.current.bad) {
        const Lsf guess = concealLsf(mode, talk_.lsf);
        // The predictor is told of the guess, so that the next good frame is predicted from what
        // was really used.
        talk_.lsfPredictor.assume(mode, guess);
        lsf.middle = lsf.end = Reorder_lsf(guess);
    } else if (mode == MR122) {
        lsf = talk_.lsfPredictor.D_plsf_5(indices);
    } else {
        lsf.end = talk_.lsfPredictor.D_plsf_3(mode, indices);
    }

    talk_.lsf = lsf.end;
    // The new LSPs are stored and the old ones returned in one step, as the filters are
    // interpolated between the two.
    const Lsp previous = std::exchange(lsp_, Lsf_lsp(lsf.end));
    return mode == MR122 ? Int_lpc_1and3(previous, Lsf_lsp(lsf.middle), lsp_) : Int_lpc_1to3(previous, lsp_);
}

Lag FrameDecoder::decodeLag(int subframe, int index) const {
    const Conditions& conditions = talk_.conditions;
    const LagCoding coding(conditions.mode, subframe, talk_.lag);
    // A reserved index is handled like a bad frame's, though the rest of the frame is still used.
    if (!conditions.current.bad && !coding.reserved(index)) return coding.decode(index);
    if (conditions.mode == MR122) return Lag::whole(talk_.lag);
    // Noise is better off with an arbitrary lag than with a steady one; speech, with one that drifts.
    return Lag::whole(conditions.lowRateNoise(4) ? coding.decode(index).integer()
                                                 : std::min(talk_.lag + 1, kLongestLag));
}

FrameDecoder::Excitation FrameDecoder::decodeExcitation(int subframe, Lag lag, ParameterReader& parameters) {
    const Conditions& conditions = talk_.conditions;
    const AMRNBMode mode = conditions.mode;
    // The prediction is written behind the history, in the buffer's last subframe, and copied from
    // there. synthesise() later replaces it with the full excitation.
    Pred_lt_3or6(&talk_.excitation[kExcitationHistory], lag);
    Excitation excitation{tailOf<kSubframeLength>(talk_.excitation), {}, {}};

    // MR122 sends this index ahead of the pulses, the other modes send their gains after them.
    const int pitchIndexMr122 = mode == MR122 ? parameters.next() : 0;
    excitation.code = codeVectorOf(mode, decodePulses(mode, subframe, parameters.next(pulseParameterCountOf(mode))));
    const GainEntry entry = readGains(subframe, pitchIndexMr122, parameters);

    Gains& gains = excitation.gains;
    gains.pitch = conditions.current.bad ? talk_.pitchGains.conceal(conditions)
                                         : talk_.pitchGains.accept(entry.pitch, conditions);
    // MR122 sharpens by this subframe's gain, so that must be settled first; the others use an
    // earlier one. The code gain comes later still, because its predictor takes the sharpened
    // vector.
    sharpen(excitation.code, lag.integer(), mode == MR122 ? gains.pitch : talk_.sharpening);
    if (conditions.current.bad) {
        gainPredictor_.conceal();
        gains.code = talk_.codeGains.conceal(conditions);
    } else {
        gains.code = talk_.codeGains.accept(gainPredictor_.accept(mode, excitation.code, entry).code, conditions);
        talk_.background.notePitchGain(gains.pitch);
    }

    // The encoder of MR475 did not know the gain of the even subframe when it searched the odd one.
    if (mode != MR475 || subframe % 2 == 1) talk_.sharpening = std::min(gains.pitch, kSharpeningLimit);
    return excitation;
}

GainEntry FrameDecoder::readGains(int subframe, int pitchIndexMr122, ParameterReader& parameters) {
    const AMRNBMode mode = talk_.conditions.mode;
    if (mode == MR122 || mode == MR795) {
        const int pitchIndex = mode == MR122 ? pitchIndexMr122 : parameters.next();
        return {pitchGainOf(mode, pitchIndex), codeFactorOf(parameters.next())};
    }
    // In MR475 the index read in subframes 0 and 2 is kept for 1 and 3; the book is told the
    // subframe and so tells the two apart.
    if (mode != MR475 || subframe % 2 == 0) talk_.jointGainIndex = parameters.next();
    return JointGainBook(mode, subframe)[talk_.jointGainIndex];
}

Subframe FrameDecoder::synthesise(const Lpc& filter, const Excitation& excitation, const Lsf& lsf) {
    const Conditions& conditions = talk_.conditions;
    const AMRNBMode mode = conditions.mode;
    const auto& [adaptive, code, decoded] = excitation;
    Gains gains = decoded;
    if (conditions.afterLoss() && conditions.lowRateNoise()) gains.pitch = softened(gains.pitch);

    // The history must stay what the encoder has. Only what is heard is enhanced.
    const Subframe plain = mixExcitation(mode, adaptive, code, gains);
    std::copy(plain.begin(), plain.end(), &talk_.excitation[kExcitationHistory]);
    // The averaged code gain comes after the history has been stored, so it affects only the
    // enhanced copy.
    gains.code = talk_.averager.Cb_gain_average(gains.code, lsf, meanLsf_, conditions);
    Subframe enhanced = mixExcitation(mode, adaptive, talk_.dispersion.ph_disp(code, gains, conditions), gains);
    control_.Ex_ctrl(enhanced, conditions);

    // The emphasis goes by the decoded pitch gain, not the softened one, and talk_.lag is still
    // the previous subframe's.
    const int16_t emphasis = pitchEmphasisOf(mode, decoded.pitch, talk_.lag);
    const int16_t emphasisGain = mode == MR122 ? decoded.pitch >> 1 : decoded.pitch;
    const Subframe input = emphasis > 0 ? emphasisePitch(enhanced, adaptive, emphasis, emphasisGain) : enhanced;

    Subframe samples;
    // On overflow the subframe is filtered again at a quarter of the excitation, 8000 becoming
    // 2000, and from `enhanced`, so without the pitch emphasis. memory_ is assigned only after
    // that.
    if (Syn_filt(filter, input, memory_, samples.data())) {
        // The excitation has run away; without scaling its history too, it would do so again.
        for (int16_t& sample : talk_.excitation) sample >>= 2;
        for (int16_t& sample : enhanced) sample >>= 2;
        samples = synthesiseSaturating(filter, enhanced, memory_);
    }
    memory_ = tailOf<kOrder>(samples);
    return samples;
}

void FrameDecoder::updateMeanLsf() {
    constexpr int16_t kShare = q15(0.16);
    // A mean of 5000 moves to 5160 for an LSF of 6000. This runs once per frame, in noise as in
    // speech.
    for (int i = 0; i < kOrder; ++i) meanLsf_[i] += mult_r(kShare, talk_.lsf[i] - meanLsf_[i]);
}

}  // namespace nuvorel::amrnb
