/*
 * Turns a subframe's gains into indices and then into the gains that the decoder will use. The
 * code gain is predicted first, each mode's search picks a factor relative to that prediction, and
 * accept() then takes the chosen entry into the predictor. For MR475, estimate() must run before
 * quantisePair(): it advances a copy of the predictor, so the real one waits until the shared
 * index is known.
 */
#include "encoder/gain_quantiser.h"

#include <algorithm>

namespace nuvorel::amrnb {
namespace {

// The range of the factors in MR475's book, Q12.
constexpr int32_t kLowestFactorMr475 = 103;
constexpr int32_t kHighestFactorMr475 = 32000;

GainError errorOf(AMRNBMode mode, const SubframeMatch& match, Scaled predicted) {
    return GainError::calc_filt_energies(mode, match.target.signal, match.pitch.adaptive.filtered, match.code.filtered,
                                         predicted);
}

Scaled bestCodeGainOf(AMRNBMode mode, const SubframeMatch& match) {
    return G_code(mode, match.pitch.remaining.signal, match.code.filtered);
}

}  // namespace

Gains GainQuantiser::gainQuant(AMRNBMode mode, const SubframeMatch& match, ParameterWriter& parameters) {
    const Scaled predicted = predictor_.gc_pred(mode, match.code.vector);
    GainEntry entry{};
    if (mode == MR122) {
        const int index = q_gain_code(predicted, bestCodeGainOf(mode, match));
        parameters.next() = index;
        // The pitch search settled this pitch gain, so it goes in unchanged and only the code
        // index is written.
        entry = {match.pitch.gain, codeFactorOf(index)};
    } else if (mode == MR795) {
        const GainIndices indices = MR795_gain_quant(match, predicted);
        parameters.next() = indices.pitch;
        parameters.next() = indices.code;
        entry = {pitchGainOf(mode, indices.pitch), codeFactorOf(indices.code)};
    } else {
        const int index = Qua_gain(mode, errorOf(mode, match, predicted), match.pitch.gainLimit);
        parameters.next() = index;
        entry = JointGainBook(mode, 0)[index];
    }
    return predictor_.accept(mode, match.code.vector, entry);
}

GainIndices GainQuantiser::MR795_gain_quant(const SubframeMatch& match, Scaled predicted) {
    GainIndices indices =
        searchSeparateGains(errorOf(MR795, match, predicted), match.pitch.gain, match.pitch.gainLimit);
    const int16_t codeGain = codeGainOf(MR795, predicted, codeFactorOf(indices.code));
    const auto energies = ExcitationEnergies::calc_unfilt_energies(
        match.target.residual, match.pitch.adaptive.vector, match.code.vector, pitchGainOf(MR795, indices.pitch));
    // Called even where the result goes unused, because the adapter keeps a history. It is given
    // the code gain of the plain search, not the one chosen below.
    const int16_t balance = adapter_.gain_adapt(energies.pitchCodingGain(), codeGain);
    if (balance > 0 && !energies.faint()) {
        indices.code =
            energies.balancedFactor(predicted, balance, sature(bestCodeGainOf(MR795, match).toFixed(1)), codeGain);
    }
    return indices;
}

Gains GainQuantiser::estimate(const SubframeMatch& even) {
    const Scaled gain = bestCodeGainOf(MR475, even);
    const int32_t factor = (gain / predictor_.gc_pred(MR475, even.code.vector)).toFixed(kFactorBits);
    provisional_ = predictor_;
    // The factor is held to the book's range, about 0.025 to 7.8; the gain returned below is not.
    provisional_.gc_pred_update(std::clamp(factor, kLowestFactorMr475, kHighestFactorMr475));
    return {even.pitch.gain, sature(gain.toFixed(1))};
}

std::array<Gains, 2> GainQuantiser::quantisePair(const SubframeMatch& even, const SubframeMatch& odd, int16_t& index) {
    const auto describe = [](const SubframeMatch& match, const GainPredictor& predictor) {
        return PairedSubframe{errorOf(MR475, match, predictor.gc_pred(MR475, match.code.vector)),
                              energyOf(match.target.signal)};
    };
    // The odd subframe's prediction depends on the even one's factor, which differs from row to
    // row, so the estimate stands in for it.
    index = MR475_gain_quant(describe(even, predictor_), describe(odd, provisional_), odd.pitch.gainLimit);
    const Gains first = predictor_.accept(MR475, even.code.vector, JointGainBook(MR475, 0)[index]);
    // Has to follow the even subframe's accept(), on which this prediction builds.
    return {first, predictor_.accept(MR475, odd.code.vector, JointGainBook(MR475, 1)[index])};
}

}  // namespace nuvorel::amrnb
