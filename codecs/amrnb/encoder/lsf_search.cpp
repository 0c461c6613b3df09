/*
 * Chooses codebook rows for the difference between a frame's LSFs and their prediction. Both
 * quantisers compute weights from the LSFs, subtract the prediction and hand the two arrays to one
 * search, which goes through the splits of the mode and writes an index for each. The five-index
 * variant first joins two LSF vectors into one target. The SID search stands apart: it compares
 * whole vectors without weights. Nothing is kept between calls.
 */
#include "encoder/lsf_search.h"

#include <algorithm>

#include "common/formulas.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

// 4000 Hz in LSF units, which makes 1843 units 450 Hz and 6144 units 1500 Hz.
constexpr int kNyquist = 16384;

/// How much the error of each LSF counts, Q13. Close neighbours mark a formant, where errors are heard most: the
/// weight falls from 3.347 at no distance between them to 1.8 at 450 Hz and 1 at 1500 Hz.
Lsf Lsf_wt(const Lsf& lsf) {
    constexpr int kKnee = 1843;
    constexpr int kFar = 6144;
    constexpr int kWeightAtZero = 3427;  // Q10
    constexpr int kWeightAtKnee = 1843;
    constexpr int kWeightFar = 1024;
    constexpr int16_t kSteepSlope = q15(double{kWeightAtZero - kWeightAtKnee} / kKnee);
    constexpr int16_t kGentleSlope = q15(double{kWeightAtKnee - kWeightFar} / (kFar - kKnee));

    Lsf weights;
    for (int i = 0; i < kOrder; ++i) {
        // The distance spans both neighbours, with 0 and kNyquist standing in at the ends. A
        // distance of 3000 gives 1843 - 220 = 1623 in Q10, and 12984 in Q13, or 1.58.
        const int16_t distance = sub(i + 1 < kOrder ? lsf[i + 1] : kNyquist, i > 0 ? lsf[i - 1] : 0);
        weights[i] = shl(distance < kKnee ? kWeightAtZero - mult(distance, kSteepSlope)
                                          : kWeightAtKnee - mult(distance - kKnee, kGentleSlope),
                         3);
    }
    return weights;
}

struct Match {
    int32_t error = INT32_MAX;
    int index = 0;
};

/// The first row with the least weighted error. The width is a constant so that the inner loop unrolls.
template <int kWidth>
Match nearestRow(const LsfSplit& split, const int16_t* target, const int16_t* weights, int sign) {
    Match best;
    const int16_t* row = split.rows.data();
    const int rows = static_cast<int>(split.rows.size()) / split.stride;
    for (int index = 0; index < rows; ++index, row += split.stride) {
        // No frequency or residual is large enough for this sum to overflow.
        int32_t error = 0;
        for (int i = 0; i < kWidth; ++i) {
            // A `sign` of -1 compares with the negated row, so the table need not hold it. Q13
            // weights shifted by 15 leave a quarter of the weighted difference, which is the same
            // for every row: 8192 * 400 >> 15 is 100.
            const int32_t difference = weights[i] * (target[i] - sign * row[i]) >> 15;
            error += difference * difference;
        }
        if (error < best.error) best = {error, index};
    }
    return best;
}

int searchSplit(const LsfSplit& split, const int16_t* target, const int16_t* weights) {
    if (split.width == 3) return nearestRow<3>(split, target, weights, 1).index;
    const Match plain = nearestRow<4>(split, target, weights, 1);
    if (!split.hasSign) return plain.index;
    const Match negated = nearestRow<4>(split, target, weights, -1);
    // The lowest bit carries the sign: row 5 becomes 10 as it stands and 11 negated. A tie goes to
    // the plain row.
    return negated.error < plain.error ? 2 * negated.index + 1 : 2 * plain.index;
}

void searchSplits(AMRNBMode mode, const int16_t* target, const int16_t* weights, std::span<int16_t> indices) {
    int16_t* index = indices.data();
    for (const LsfSplit& split : lsfSplitsOf(mode)) {
        *index++ = searchSplit(split, target, weights);
        // The splits lie one after another in the target, so their order in the table decides
        // which elements each one covers. `indices` needs room for one entry per split.
        target += split.width;
        weights += split.width;
    }
}

Lsf residualOf(Lsf lsf, const Lsf& prediction) {
    for (int i = 0; i < kOrder; ++i) lsf[i] -= prediction[i];
    return lsf;
}

SplitVector join(const Lsf& middle, const Lsf& end) {
    SplitVector joint;
    for (int i = 0; i < kOrder; ++i) {
        joint[jointPosition(0, i)] = middle[i];
        // Target and weights both pass through here, so each weight stays beside its own element.
        joint[jointPosition(1, i)] = end[i];
    }
    return joint;
}

}  // namespace

void Q_plsf_3(AMRNBMode mode, const Lsf& lsf, const Lsf& prediction, std::span<int16_t> indices) {
    // The weights come from the LSFs themselves, since the residual no longer shows how close
    // neighbours are. The temporaries live until the call returns, which keeps both pointers
    // valid.
    searchSplits(mode, residualOf(lsf, prediction).data(), Lsf_wt(lsf).data(), indices);
}

void Q_plsf_5(const LsfPair& lsf, const Lsf& prediction, std::span<int16_t> indices) {
    const SplitVector target = join(residualOf(lsf.middle, prediction), residualOf(lsf.end, prediction));
    searchSplits(MR122, target.data(), join(Lsf_wt(lsf.middle), Lsf_wt(lsf.end)).data(), indices);
}

int nearestSidPrediction(const Lsf& lsf) {
    std::array<int64_t, kSidPredictionCount> errors;
    for (int i = 0; i < kSidPredictionCount; ++i) errors[i] = energyOf(residualOf(lsf, sidPrediction(i)));
    // Of equal errors, the first index wins.
    return static_cast<int>(std::min_element(errors.begin(), errors.end()) - errors.begin());
}

}  // namespace nuvorel::amrnb
