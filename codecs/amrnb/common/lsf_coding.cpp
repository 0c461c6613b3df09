/*
 * Turns codebook indices into LSFs. lookUp joins the rows of a mode's splits into one residual,
 * reconstruct adds it to a prediction and restores the order and spacing. LsfPredictor remembers
 * the last residual, from which it makes the next prediction; SID frames go past it and leave that
 * memory alone.
 */
#include "common/lsf_coding.h"

#include "common/lsp.h"
#include "common/operators.h"
#include "common/tables/lsf_five_splits.h"
#include "common/tables/lsf_three_splits.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

// The share of the previous residual in the prediction, Q15.
constexpr Lsf kPredictionFactors{9556, 10769, 12571, 13292, 14381, 11651, 10588, 9767, 8593, 6484};
// One factor for all ten LSFs, about 0.65.
constexpr int16_t kPredictionFactorMr122 = 21299;

constexpr LsfSplit kSplits[] = {{kLsfFirst, 3, 3}, {kLsfSecond, 3, 3}, {kLsfThird, 4, 4}};
// The second split steps by 6 through rows of 3, so it uses every other row of the book it shares
// with the other modes.
constexpr LsfSplit kSplitsLowRate[] = {{kLsfFirst, 3, 3}, {kLsfSecond, 3, 6}, {kLsfThirdLowRate, 4, 4}};
constexpr LsfSplit kSplitsMr795[] = {{kLsfFirstMr795, 3, 3}, {kLsfSecond, 3, 3}, {kLsfThird, 4, 4}};
constexpr LsfSplit kSplitsMr122[] = {
    {kLsfPair0, 4, 4}, {kLsfPair1, 4, 4}, {kLsfPair2, 4, 4, true}, {kLsfPair3, 4, 4}, {kLsfPair4, 4, 4}};

SplitVector lookUp(AMRNBMode mode, std::span<const int16_t> indices) {
    SplitVector residual{};
    int filled = 0;
    const int16_t* index = indices.data();
    for (const LsfSplit& split : lsfSplitsOf(mode)) {
        // With a sign bit, index 5 means row 2 negated. One index per split must be present.
        const int row = split.hasSign ? *index >> 1 : *index;
        const int sign = split.hasSign && *index % 2 == 1 ? -1 : 1;
        for (int i = 0; i < split.width; ++i) residual[filled++] = sign * split.rows[row * split.stride + i];
        ++index;
    }
    return residual;
}

Lsf reconstruct(Lsf prediction, const Lsf& residual) {
    for (int i = 0; i < kOrder; ++i) prediction[i] = add(prediction[i], residual[i]);
    return Reorder_lsf(prediction);
}

}  // namespace

std::span<const LsfSplit> lsfSplitsOf(AMRNBMode mode) {
    switch (mode) {
        case MR475:
        case MR515: return kSplitsLowRate;
        case MR795: return kSplitsMr795;
        case MR122: return kSplitsMr122;
        // MRDTX lands here too, which gives decodeSidLsf its three books.
        default: return kSplits;
    }
}

Lsf sidPrediction(int index) {
    Lsf prediction;
    for (int i = 0; i < kOrder; ++i) prediction[i] = kMeanLsf[i] + kSidPredictions[index][i];
    return prediction;
}

Lsf decodeSidLsf(int predictionIndex, std::span<const int16_t> indices) {
    return reconstruct(sidPrediction(predictionIndex), copyOf<kOrder>(lookUp(MRDTX, indices).data()));
}

Lsf LsfPredictor::prediction(AMRNBMode mode) const {
    Lsf predicted = meanLsfOf(mode);
    for (int i = 0; i < kOrder; ++i) {
        // In MR122 a past residual of 1000 adds 649, so the first LSF is predicted at 1384 + 649 =
        // 2033.
        predicted[i] += mult(pastResidual_[i], mode == MR122 ? kPredictionFactorMr122 : kPredictionFactors[i]);
    }
    return predicted;
}

Lsf LsfPredictor::D_plsf_3(AMRNBMode mode, std::span<const int16_t> indices) {
    // Taken first, because the next statement replaces the residual it depends on. What is
    // remembered is the residual as looked up, not the change that reordering makes.
    const Lsf predicted = prediction(mode);
    pastResidual_ = copyOf<kOrder>(lookUp(mode, indices).data());
    return reconstruct(predicted, pastResidual_);
}

LsfPair LsfPredictor::D_plsf_5(std::span<const int16_t> indices) {
    const Lsf predicted = prediction(MR122);
    const SplitVector joint = lookUp(MR122, indices);
    Lsf middleResidual;
    for (int i = 0; i < kOrder; ++i) {
        middleResidual[i] = joint[jointPosition(0, i)];
        // Both vectors start from the same prediction, but the second alone becomes the history.
        // Its LSF 3 lies at 1 x 4 + 2 + 1 = 7.
        pastResidual_[i] = joint[jointPosition(1, i)];
    }
    return {reconstruct(predicted, middleResidual), reconstruct(predicted, pastResidual_)};
}

void LsfPredictor::assume(AMRNBMode mode, const Lsf& lsf) {
    const Lsf predicted = prediction(mode);
    // The inverse of reconstruct: adding this residual to the same prediction gives `lsf` back,
    // unless something saturates or is reordered.
    for (int i = 0; i < kOrder; ++i) pastResidual_[i] = sub(lsf[i], predicted[i]);
}

}  // namespace nuvorel::amrnb
