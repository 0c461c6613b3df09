/*
 * Replaces the lines of each short window, within a range of bands, by the residual of a linear
 * predictor that runs along frequency. The predictor is first reduced to quantised reflection
 * indices, and the filter that is applied is rebuilt from those, so the residual matches the
 * record. Filtered and unfiltered lines of a window must end at one scale, which its exponent
 * follows. AACEnc_TnsInit has to set the bands before AACEnc_TnsEncode uses them.
 */
#include "encoder/tns.h"

#include "encoder/kernels.h"
#include "encoder/lpc.h"

namespace nuvorel::aac {
namespace {

constexpr uint8_t AACEnc_tnsMinBandNumberShort[kRateCount] = {2, 2, 2, 3, 3, 4, 6, 6, 8, 10, 10, 12};
/// Where one index ends and the next begins, in Q15. On the negative side index 0 is twice as wide.
constexpr int kLargestIndex = 7;
constexpr int16_t AACEnc_sin_val_Q15[kLargestIndex] = {3425, 10126, 16385, 21927, 26511, 29936, 32052};
constexpr int16_t AACEnc_sin_negval_q15[kLargestIndex] = {-8967, -14606, -19747, -24216, -27860, -30555, -32209};
/// 0.1 in Q30.
constexpr int32_t kNegligibleReflection = 107374182;
/// Room for the sum of the filter's eight products.
constexpr int kFilterHeadroom = 3;

TnsRecord::Filter AACEnc_quantizeReflectionCoeffs(const Reflections& reflections) {
    TnsRecord::Filter filter{kTnsMaxShortOrder, {}};
    std::transform(reflections.begin(), reflections.end(), filter.indices.begin(), quantizeReflection);
    return filter;
}

// Cuts the tail only: indices 3, 0, 2, 0 leave order 3, with the inner zero kept. Order 0 tells
// shapeWindow to apply no filter.
void AACEnc_truncateCoeffs(TnsRecord::Filter& filter) {
    for (; filter.order > 0; --filter.order) {
        const int32_t last = tnsReflection(filter.indices[filter.order - 1], TnsRecord::kResolution);
        if (saturatedMagnitude(last) > kNegligibleReflection) break;
    }
}

TnsRecord::Filter chooseFilter(std::span<const int32_t> lines) {
    std::optional<Predictor> predictor = AACEnc_lpcAnalysis(lines);
    if (!predictor) return {};
    AACEnc_bwExpand(*predictor);
    TnsRecord::Filter filter = AACEnc_quantizeReflectionCoeffs(AACEnc_lpc_to_par(*predictor));
    AACEnc_truncateCoeffs(filter);
    return filter;
}

/// Runs from the top line down, so that it reads unfiltered lines only.
void AACEnc_firFilterSp(std::span<int32_t> lines, std::span<const int32_t> coefficients) {
    // The lowest lines have fewer predecessors: at count 3 at most three coefficients are used, so
    // nothing in front of the span is read.
    for (size_t count = lines.size(); count > 0; --count) {
        int32_t& line = lines[count - 1];
        line = AACEnc_mac_32_32_v(&line, coefficients.first(std::min(count, coefficients.size())), kFilterHeadroom);
    }
}

/// @return by how many bits the filtered, normalised lines lie above their former scale.
int AACEnc_tnsInvFilter(const TnsRecord::Filter& filter, std::span<int32_t> lines) {
    Predictor predictor;
    AACEnc_stepUp(std::span(filter.indices).first(filter.order), TnsRecord::kResolution,
                  (1 << kPredictorFractionBits) - 1, predictor.data());
    const auto coefficients = std::span(predictor).first(filter.order + 1);
    const int coefficientBits = kPredictorFractionBits + AACEnc_norm_array_31(coefficients);
    AACEnc_firFilterSp(lines, coefficients);
    // Adds up the scalings of coefficients, product, headroom and final normalisation: 30
    // coefficient bits and a normalisation by 5 give 30 - 31 - 3 + 5 = 1.
    return coefficientBits - 31 - kFilterHeadroom + AACEnc_norm_array_31(lines);
}

/// Filters the lines from `start` to `stop`. @return what the window's exponent grows by.
int shapeWindow(TnsRecord::Filter& filter, std::span<int32_t> window, size_t start, size_t stop) {
    const int normalisation = AACEnc_norm_array_31(window);
    const auto lines = window.subspan(start, stop - start);
    filter = chooseFilter(lines);
    if (filter.order == 0) return normalisation;

    const int excess = AACEnc_tnsInvFilter(filter, lines);
    // The side with the larger scale is brought down, so that no line can overflow. An excess of 2
    // lowers the filtered lines by 2 bits; an excess of -1 lowers the lines around them by 1, and
    // the exponent grows by one less.
    if (excess >= 0) {
        AACEnc_fBuffShift(lines, excess);
        return normalisation;
    }
    AACEnc_fBuffShift(window.first(start), -excess);
    AACEnc_fBuffShift(window.subspan(stop), -excess);
    return normalisation + excess;
}

}  // namespace

// Counts the thresholds passed, and only one of the loops can move the index: 12000 passes 3425
// and 10126 and gives 2, while -15000 gives -2. The result stays within -7 to 7.
int8_t quantizeReflection(int16_t reflection) {
    int index = 0;
    for (const int16_t threshold : AACEnc_sin_val_Q15) index += reflection >= threshold;
    for (const int16_t threshold : AACEnc_sin_negval_q15) index -= reflection <= threshold;
    return static_cast<int8_t>(index);
}

void AACEnc_TnsInit(TnsRecord& tns, int rateIndex) {
    const BandLayout& bands = bandLayout(rateIndex, EIGHT_SHORT_SEQUENCE);
    tns.startBand = AACEnc_tnsMinBandNumberShort[rateIndex];
    tns.stopBand = bands.tnsMaxBands;
    // Counted from the top of the short layout and not from stopBand: 14 bands with startBand 3
    // give 11.
    tns.length = bands.count() - tns.startBand;
}

void AACEnc_TnsEncode(TnsRecord& tns, WindowSequence sequence, const BandLayout& bands, Spectrum& spectrum,
                      WindowExponents& exponents) {
    tns.present = isShort(sequence);
    if (!tns.present) return;
    for (int w = 0; w < kShortWindows; ++w) {
        const auto window = std::span(spectrum).subspan(w * kShortLength, kShortLength);
        exponents[w] += shapeWindow(tns.filters[w], window, bands.edges[tns.startBand], bands.edges[tns.stopBand]);
    }
}

}  // namespace nuvorel::aac
