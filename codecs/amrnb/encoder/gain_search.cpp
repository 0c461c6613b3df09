/*
 * Chooses gain indices by trying candidates and keeping the cheapest. MR122's code gain and the
 * first guess at MR795's pitch gain go by plain distance. The other searches go by the weighted
 * error, which GainError reduces to five weights, so that a candidate costs a few multiplications
 * and no filtering. Errors that are compared or added must be fixed at the same exponent.
 */
#include "encoder/gain_search.h"

#include <algorithm>
#include <cstdlib>

#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

/// How many pitch gain levels do not exceed `limit`.
int levelsWithin(int16_t limit) {
    // Relies on levels that rise with the index. The first level stays even if it exceeds the
    // limit, so the count is at least 1.
    int count = kPitchGainLevels;
    while (count > 1 && pitchGainOf(MR795, count - 1) > limit) --count;
    return count;
}

}  // namespace

int q_gain_pitch(int16_t gain, int16_t limit) {
    return cheapestOf(levelsWithin(limit), [gain](int index) { return std::abs(gain - pitchGainOf(MR795, index)); });
}

Scaled G_code(AMRNBMode mode, const Subframe& target, const Subframe& filteredCode) {
    // A negative correlation counts as 0, which makes the gain 0 and not negative.
    const Scaled correlation(std::max<int64_t>(exactDot(target, filteredCode), 0), filteredCodeBitsOf(mode));
    return correlation / Scaled(energyOf(filteredCode));
}

int q_gain_code(Scaled predicted, Scaled gain) {
    const int wanted = 2 * sature(gain.toFixed(0));
    return cheapestOf(kCodeFactorLevels,
                      [&](int index) { return std::abs(wanted - codeGainOf(MR122, predicted, codeFactorOf(index))); });
}

GainError GainError::calc_filt_energies(AMRNBMode mode, const Subframe& target, const Subframe& filteredAdaptive,
                                        const Subframe& filteredCode, Scaled predicted) {
    const Scaled codeScale = predicted.timesPowerOfTwo(-filteredCodeBitsOf(mode));
    GainError error;
    // With pitch gain g and factor f, the error is g*g*w0 + g*w1 + f*f*w2 + f*w3 + g*f*w4. The
    // constant left out is the target's energy, the same for every candidate.
    error.weights_ = {Scaled(energyOf(filteredAdaptive)), Scaled(-2 * exactDot(target, filteredAdaptive)),
                      Scaled(energyOf(filteredCode)) * codeScale * codeScale,
                      Scaled(-2 * exactDot(target, filteredCode)) * codeScale,
                      Scaled(2 * exactDot(filteredAdaptive, filteredCode)) * codeScale};
    return error;
}

GainError GainError::timesPowerOfTwo(int power) const {
    GainError scaled = *this;
    for (Scaled& weight : scaled.weights_) weight = weight.timesPowerOfTwo(power);
    return scaled;
}

int GainError::exponent() const {
    // Leaves 25 bits, so that two errors with factors up to 16 add up within 64.
    constexpr int kHeadroom = 5;
    int largest = INT32_MIN;
    for (const Scaled& weight : weights_) largest = std::max(largest, weight.exponent());
    return largest + kHeadroom;
}

GainError::Fixed GainError::fixedAt(int exponent) const {
    Fixed fixed{};
    for (size_t i = 0; i < weights_.size(); ++i) fixed.weights[i] = weights_[i].toFixed(-exponent);
    return fixed;
}

int64_t GainError::Fixed::operator()(GainEntry entry) const {
    // All Q14.
    constexpr int64_t kOne = kPitchGainOne;
    const int64_t pitch = entry.pitch;
    const int64_t factor = entry.factor << (14 - kFactorBits);
    // Each product is a weight times Q28. At a pitch gain of 0.5 the square is 8192 * 8192 and the
    // linear term 8192 * 16384, which stand for 0.25 and 0.5.
    return pitch * (weights[0] * pitch + weights[1] * kOne + weights[4] * factor) +
           factor * (weights[2] * factor + weights[3] * kOne);
}

int Qua_gain(AMRNBMode mode, const GainError& error, int16_t limit) {
    const JointGainBook book(mode, 0);
    const GainError::Fixed errorOf = error.fixedAt(error.exponent());
    return cheapestOf(book.size(), [&](int row) { return book[row].pitch <= limit ? errorOf(book[row]) : kExcluded; });
}

int MR475_gain_quant(const PairedSubframe& even, const PairedSubframe& odd, int16_t limit) {
    // Keeps a much louder subframe from deciding alone.
    int emphasis = 0;
    // With 100 in the even subframe, 201 in the odd one doubles the even error and 24 halves it;
    // 25 to 200 change nothing.
    if (odd.targetEnergy > 2 * even.targetEnergy) emphasis = 1;
    if (4 * odd.targetEnergy < even.targetEnergy) emphasis = -1;
    const GainError weighted = even.error.timesPowerOfTwo(emphasis);

    const int exponent = std::max(weighted.exponent(), odd.error.exponent());
    const GainError::Fixed evenErrorOf = weighted.fixedAt(exponent);
    const GainError::Fixed oddErrorOf = odd.error.fixedAt(exponent);
    const JointGainBook evenBook(MR475, 0);
    const JointGainBook oddBook(MR475, 1);
    return cheapestOf(evenBook.size(), [&](int row) {
        // One row sets both pitch gains, so both have to pass. If no row does, the result is row
        // 0.
        if (evenBook[row].pitch > limit || oddBook[row].pitch > limit) return kExcluded;
        return evenErrorOf(evenBook[row]) + oddErrorOf(oddBook[row]);
    });
}

GainIndices searchSeparateGains(const GainError& error, int16_t pitchGain, int16_t limit) {
    constexpr int kCandidates = 3;
    // Starts one level below the nearest and keeps all three in range: with 10 levels allowed and
    // level 9 nearest, 8 is cut to 7. The limit has to admit at least three levels.
    const int first = std::clamp(q_gain_pitch(pitchGain, limit) - 1, 0, levelsWithin(limit) - kCandidates);
    const auto indicesOf = [first](int pair) {
        return GainIndices{first + pair / kCodeFactorLevels, pair % kCodeFactorLevels};
    };
    const GainError::Fixed errorOf = error.fixedAt(error.exponent());
    return indicesOf(cheapestOf(kCandidates * kCodeFactorLevels, [&](int pair) {
        const GainIndices indices = indicesOf(pair);
        return errorOf({pitchGainOf(MR795, indices.pitch), codeFactorOf(indices.code)});
    }));
}

}  // namespace nuvorel::amrnb
