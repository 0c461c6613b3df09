/*
 * Codes the excitation of one frame and keeps the decoder's state in step. For each subframe the
 * filter memories yield a target, the pitch search and then the code search match it, the gains
 * are quantised, and the result is synthesised. That last step rewrites the memories and the
 * excitation from which the next subframe starts, so the subframes must run in order. MR475 works
 * on pairs, since one gain index serves two subframes.
 */
#include "encoder/excitation_coder.h"

#include <algorithm>

#include "common/vectors.h"
#include "encoder/pulse_search.h"

namespace nuvorel::amrnb {

std::array<int, kSubframes> ExcitationCoder::encode(const FrameAnalysis& frame, ParameterWriter& parameters) {
    stability_.check_lsp(frame.lsp);
    std::array<int, kSubframes> lags{};
    if (frame.mode == MR475) {
        for (int even = 0; even < kSubframes; even += 2) {
            std::copy_n(encodePair(frame, even, parameters).begin(), 2, &lags[even]);
        }
    } else {
        for (int subframe = 0; subframe < kSubframes; ++subframe) {
            lags[subframe] = encodeSubframe(frame, subframe, parameters);
        }
    }
    // Subframes are written at fixed places behind the history, so the frame just coded has to
    // move into the history before the next call.
    slide(excitation_, kFrameLength);
    return lags;
}

void ExcitationCoder::pause() {
    excitation_ = {};
    // Only the synthesis memory carries over; the members not named here return to their defaults,
    // which are zero.
    memories_ = {.synthesis = memories_.synthesis};
    pitch_ = {};
}

int ExcitationCoder::encodeSubframe(const FrameAnalysis& frame, int subframe, ParameterWriter& parameters) {
    const SubframeMatch match = search(frame, subframe, parameters);
    const Gains gains = gains_.gainQuant(frame.mode, match, parameters);
    stability_.update_gp_clipping(gains.pitch);
    subframePostProc(frame, subframe, match, gains);
    return match.pitch.lag.integer();
}

/// MR475 knows the gains of the even subframe only after the odd one has been searched. So it goes ahead on an
/// estimate, and then synthesises both again.
std::array<int, 2> ExcitationCoder::encodePair(const FrameAnalysis& frame, int even, ParameterWriter& parameters) {
    const Memories before = memories_;
    SubframeMatch first = search(frame, even, parameters);
    // Claims the place of the shared index before the odd subframe appends its own parameters;
    // quantisePair() fills it in.
    int16_t& gainIndex = parameters.next();
    const Gains estimate = gains_.estimate(first);
    stability_.update_gp_clipping(estimate.pitch);
    subframePostProc(frame, even, first, estimate);
    memories_.sharpening = before.sharpening;  // the decoder has no estimate

    const int odd = even + 1;
    SubframeMatch second = search(frame, odd, parameters);
    const auto gains = gains_.quantisePair(first, second, gainIndex);
    stability_.update_gp_clipping(gains[1].pitch);

    memories_ = before;
    subframePostProc(frame, even, first, gains[0]);
    second.target = subframePreProc(frame, odd);
    // The even subframe's excitation has just changed and a short lag reaches into it, so the
    // adaptive vector is built again with the lag already chosen.
    second.pitch.adaptive = adaptiveContribution(excitationOf(odd), second.pitch.lag, second.target.impulse);
    subframePostProc(frame, odd, second, gains[1]);
    return {first.pitch.lag.integer(), second.pitch.lag.integer()};
}

Target ExcitationCoder::subframePreProc(const FrameAnalysis& frame, int subframe) const {
    const Lpc& quantised = frame.quantised[subframe];
    const auto& [numerator, denominator] = frame.weighting[subframe];
    Target target{};

    std::copy(numerator.begin(), numerator.end(), target.impulse.begin());
    // The numerator followed by zeros is its own impulse response. Both filters start from zero
    // memories, which keeps the past out of it.
    target.impulse = Syn_filt_noupdate_enc(denominator, Syn_filt_noupdate_enc(quantised, target.impulse, {}), {});

    // Synthesising the residual from the memory of the error gives the speech less the ringing of the past.
    target.residual = Residu(quantised, frame.speech + subframe * kSubframeLength);
    // Residu() needs the samples before its input as well, so the old error goes in front of the
    // new one.
    std::array<int16_t, kOrder + kSubframeLength> error;
    std::copy(memories_.error.begin(), memories_.error.end(), error.begin());
    std::copy_n(Syn_filt_noupdate_enc(quantised, target.residual, memories_.error).begin(), kSubframeLength,
                &error[kOrder]);
    target.signal = Syn_filt_noupdate_enc(denominator, Residu(numerator, &error[kOrder]), memories_.weightedError);
    return target;
}

SubframeMatch ExcitationCoder::search(const FrameAnalysis& frame, int subframe, ParameterWriter& parameters) {
    const Target target = subframePreProc(frame, subframe);
    const PitchMatch pitch = pitch_.cl_ltp(frame.mode, subframe, frame.lags[subframe / 2], target,
                                           excitationOf(subframe), stability_, parameters);
    // MR122 has settled its pitch gain by now. The other modes quantise theirs after the code
    // search, so they use the limited gain kept from earlier.
    const int16_t sharpening = frame.mode == MR122 ? pitch.gain : memories_.sharpening;
    return {target, pitch,
            cbsearch(frame.mode, subframe, pitch.remaining, pitch.lag.integer(), sharpening, parameters)};
}

void ExcitationCoder::subframePostProc(const FrameAnalysis& frame, int subframe, const SubframeMatch& match,
                                       Gains gains) {
    memories_.sharpening = std::min(gains.pitch, kSharpeningLimit);
    const Subframe excitation = mixExcitation(frame.mode, match.pitch.adaptive.vector, match.code.vector, gains);
    std::copy(excitation.begin(), excitation.end(), excitationOf(subframe));
    const Subframe synthesis = Syn_filt_update_enc(frame.quantised[subframe], excitation, memories_.synthesis);

    const int16_t* speech = frame.speech + subframe * kSubframeLength;
    for (int i = 0; i < kOrder; ++i) {
        const int n = kSubframeLength - kOrder + i;
        // The pitch gain is in Q14: 1000 * 8192 >> 14 is 500, a gain of 0.5. The code gain is in
        // Q1, hence the added 1 in the next shift.
        const int fromPitch = match.pitch.adaptive.filtered[n] * gains.pitch >> 14;
        const int fromCode = match.code.filtered[n] * gains.code >> (filteredCodeBitsOf(frame.mode) + 1);
        memories_.error[i] = sub(speech[n], synthesis[n]);
        memories_.weightedError[i] = sature(match.target.signal[n] - fromPitch - fromCode);
    }
}

}  // namespace nuvorel::amrnb
