/*
 * Derives the four filters of a frame, first from the speech and then again from the quantised
 * spectrum. quantise codes the spectra that analyse has left in the members, so analyse must come
 * first, with the same mode. Both interpolate from the end of the previous frame.
 */
#include "encoder/envelope.h"

#include <utility>

#include "encoder/lsf_search.h"

namespace nuvorel::amrnb {

FrameLpc EnvelopeCoder::analyse(AMRNBMode mode, const int16_t* speech) {
    const Lsp previous = end_;
    if (mode != MR122) {
        const Lpc atEnd = analysis_.lpc(speech - kSubframeLength, kWindow200And40);
        end_ = Az_lsp(atEnd, previous);
        FrameLpc filters = Int_lpc_1to3(previous, end_);
        // The last subframe takes the analysed filter itself, spared the detour through the LSPs.
        filters[3] = atEnd;
        return filters;
    }

    // MR122 does without the look-ahead.
    const int16_t* start = speech + kFrameLength - kWindowLength;
    // Both analyses read the same samples. The windows alone move the weight from the middle to
    // the end.
    const Lpc inMiddle = analysis_.lpc(start, kWindow160And80);
    const Lpc atEnd = analysis_.lpc(start, kWindow232And8);
    middle_ = Az_lsp(inMiddle, previous);
    end_ = Az_lsp(atEnd, middle_);
    FrameLpc filters = Int_lpc_1and3(previous, middle_, end_);
    filters[1] = inMiddle;
    filters[3] = atEnd;
    return filters;
}

FrameLpc EnvelopeCoder::quantise(AMRNBMode mode, ParameterWriter& parameters) {
    const auto indices = parameters.next(lsfSplitsOf(mode).size());
    if (mode != MR122) {
        Q_plsf_3(mode, Lsp_lsf(end_), predictor_.prediction(mode), indices);
        // The exchange hands back the previous frame's spectrum, where the interpolation starts,
        // while storing the new one.
        const Lsp previous = std::exchange(quantised_, Lsf_lsp(predictor_.D_plsf_3(mode, indices)));
        return Int_lpc_1to3(previous, quantised_);
    }

    Q_plsf_5({Lsp_lsf(middle_), Lsp_lsf(end_)}, predictor_.prediction(mode), indices);
    const LsfPair decoded = predictor_.D_plsf_5(indices);
    const Lsp previous = std::exchange(quantised_, Lsf_lsp(decoded.end));
    return Int_lpc_1and3(previous, Lsf_lsp(decoded.middle), quantised_);
}

void EnvelopeCoder::skip() {
    predictor_ = {};
    // The next quantised frame then interpolates from the unquantised end of this one.
    quantised_ = end_;
}

}  // namespace nuvorel::amrnb
