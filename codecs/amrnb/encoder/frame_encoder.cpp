/*
 * Filters 160 new samples into a sliding buffer and codes the frame that ends 40 samples before
 * their end. The voice detector judges the new samples first, the analysis runs whatever the
 * verdict, and the frame then goes either to the envelope and excitation coders or to the comfort
 * noise encoder. cod_amr_first() has to supply the look-ahead before the first cod_amr().
 */
#include "encoder/frame_encoder.h"

#include <algorithm>

#include "common/vectors.h"

namespace nuvorel::amrnb {

/// A high-pass at 80 Hz that also halves the signal, for headroom.
void FrameEncoder::Pre_Process(std::span<const int16_t> pcm, int16_t* filtered) {
    constexpr Biquad::Coefficients kHighPassQ12{1899, -3798, 1899, 7807, -3733};
    for (const int16_t sample : pcm) {
        const int16_t input = truncateTo13Bits(sample);
        const int64_t output = highPass_.sum(kHighPassQ12, input) << 3;
        // The memory takes the unrounded output. Only the sample that leaves is rounded, by adding
        // half of what dropping 16 bits takes away.
        highPass_.advance(input, wrap(output));
        *filtered++ = extract_h(wrap(output + 0x8000));
    }
}

void FrameEncoder::cod_amr_first(std::span<const int16_t, kLookAhead> pcm) {
    // These land at 120 to 159, just before the place of the next 160 samples.
    Pre_Process(pcm, &speech_[kPresentFrame]);
}

AMRNBMode FrameEncoder::cod_amr(AMRNBMode mode, std::span<const int16_t, kFrameLength> pcm, Parameters& parameters) {
    using Decision = DtxEncoder::Decision;
    const auto newSamples = std::span(speech_).last<kFrameLength>();
    Pre_Process(pcm, newSamples.data());
    const Decision decision = dtx_ ? pauses_.tx_dtx_handler(detector_.vad1(newSamples.data())) : Decision::kSpeech;

    FrameAnalysis frame = analyse(mode);
    // Fed in speech too, because dtx_enc() is handed neither LSPs nor samples.
    pauses_.dtx_buffer(frame.lsp, newSamples);

    ParameterWriter writer(parameters.data());
    if (decision == Decision::kSpeech) {
        frame.quantised = envelope_.quantise(mode, writer);
        const auto lags = excitation_.encode(frame, writer);
        openLoop_.noteClosedLoopLags(lags.front(), lags.back());
    } else {
        pauses_.dtx_enc(decision, excitation_.gainPredictor(), writer);
        envelope_.skip();
        excitation_.pause();
    }

    slide(speech_, kFrameLength);
    slide(weighted_, kFrameLength);
    return decision == Decision::kSpeech ? mode : MRDTX;
}

/// Runs in pauses too, for the voice detector and for the first frame after them.
FrameAnalysis FrameEncoder::analyse(AMRNBMode mode) {
    FrameAnalysis frame{};
    frame.mode = mode;
    frame.speech = &speech_[kPresentFrame];
    const FrameLpc filters = envelope_.analyse(mode, frame.speech);
    frame.lsp = envelope_.lsp();

    for (int subframe = 0; subframe < kSubframes; ++subframe) {
        const int start = subframe * kSubframeLength;
        const WeightingFilter& filter = frame.weighting[subframe] = WeightingFilter::of(mode, filters[subframe]);
        const Subframe weighted =
            Syn_filt_update_enc(filter.denominator, Residu(filter.numerator, frame.speech + start), weightingMemory_);
        // Older weighted samples stay in front, as many as the longest lag, for the lag search to
        // reach back into.
        std::copy(weighted.begin(), weighted.end(), &weighted_[kLongestLag + start]);
    }

    frame.lags = openLoop_.ol_ltp(mode, &weighted_[kLongestLag], dtx_ ? &detector_ : nullptr);
    if (dtx_) detector_.vad_pitch_detection(frame.lags);
    return frame;
}

}  // namespace nuvorel::amrnb
