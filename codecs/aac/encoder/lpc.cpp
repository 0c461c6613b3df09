/*
 * Fits a linear predictor across spectral lines in fixed point. AACEnc_lpcAnalysis windows the
 * lines, correlates them, solves for the coefficients and returns them only if they predict well
 * enough. AACEnc_bwExpand damps such a predictor, and AACEnc_lpc_to_par turns one into reflection
 * coefficients. The leading 1 of A(z) is implied, so entry 0 of a Predictor stays 0.
 */
#include "encoder/lpc.h"

#include "common/syntax.h"
#include "common/table_math.h"
#include "encoder/kernels.h"
#include "encoder/operators.h"

namespace nuvorel::aac {
namespace {

constexpr int kOrder = kTnsMaxShortOrder;
constexpr int kHammingLength = 114;
constexpr auto AACEnc_hamWinTable = fixedTable<int16_t, kShortLength>(
    15, [](int n) { return n < kHammingLength ? 0.54 - 0.46 * math::cos(2 * kPi * n / (kHammingLength - 1)) : 0; });
constexpr auto AACEnc_leakFactorTable = fixedTable<int16_t, kOrder>(15, [](int k) { return raise(0.90625, k + 1); });

/// Q15.
constexpr int16_t kLargestStableReflection = 32750;
/// The recursion keeps its coefficients in Q27.
constexpr int kRecursionHeadroom = 4;

using Correlations = std::array<DoublePrecision, kOrder + 1>;

/// @return the correlations, scaled so that the first is normalised; nothing when the lines hold no energy.
std::optional<Correlations> AACEnc_autoCorrelation(std::span<int32_t> lines) {
    // With 15 bits each, two lines multiply without overflowing 32 bits.
    AACEnc_fBuffShift(lines, AACEnc_norm_to_16_no_shift(lines));
    std::array<int64_t, kOrder + 1> sums{};
    for (size_t lag = 0; lag <= kOrder; ++lag) {
        for (size_t i = lag; i < lines.size(); ++i) sums[lag] += lines[i] * lines[i - lag];
    }
    if (sums[0] == 0) return std::nullopt;

    // One scale for all lags keeps their ratios. The first ends between 2^29 and 2^30, which sat2
    // doubles to at least half of full scale, as the division in AACEnc_Levinson needs.
    while (sums[0] > 1 << 30) {
        for (int64_t& sum : sums) sum /= 2;
    }
    while (sums[0] < 1 << 29) {
        for (int64_t& sum : sums) sum *= 2;
    }
    Correlations correlations;
    for (int lag = 0; lag <= kOrder; ++lag) correlations[lag] = AACEnc_L_Extract(sat2(sums[lag]));
    return correlations;
}

int32_t multiply(int32_t a, int32_t b) {
    return AACEnc_Mpy_32(AACEnc_L_Extract(a), AACEnc_L_Extract(b));
}

struct Prediction {
    Predictor predictor;
    int32_t error;  ///< In the scale of the correlations.
};

/// The Levinson-Durbin recursion. @return nothing when the filter comes close to being unstable.
std::optional<Prediction> AACEnc_Levinson(const Correlations& correlations) {
    Predictor a{};
    int32_t error = AACEnc_L_Comp(correlations[0]);
    int errorShift = 0;
    for (int order = 1; order <= kOrder; ++order) {
        int64_t sum = 0;
        for (int j = 1; j < order; ++j) sum += AACEnc_Mpy_32(correlations[j], AACEnc_L_Extract(a[order - j]));
        // The products are in Q27 like the coefficients; the shift brings their sum to Q31 before
        // the correlation is added.
        const int32_t residue = saturate32((sum << kRecursionHeadroom) + AACEnc_L_Comp(correlations[order]));

        // `error` is kept normalised, so the quotient is too small by errorShift bits. A residue
        // of 0.1 against a true error of 0.25, held as 0.5 with a shift of 1, gives 0.2 here and
        // 0.4 after the shift.
        const int32_t ratio = AACEnc_Div_32(saturatedMagnitude(residue), AACEnc_L_Extract(error));
        const int32_t reflection = AACEnc_L_shl(residue > 0 ? -ratio : ratio, errorShift);
        if (AACEnc_abs_s(AACEnc_L_Extract(reflection).hi) > kLargestStableReflection) return std::nullopt;

        // Each update reads two coefficients of the previous order, so they must stay unchanged
        // meanwhile.
        const Predictor lower = a;
        for (int j = 1; j < order; ++j) a[j] = saturate32(int64_t{lower[j]} + multiply(reflection, lower[order - j]));
        a[order] = AACEnc_L_shr(reflection, kRecursionHeadroom);

        error = multiply(error, INT32_MAX - saturatedMagnitude(multiply(reflection, reflection)));
        errorShift += AACEnc_norm_array_31({&error, 1});
    }
    AACEnc_fBuffShift(a, 31 - kRecursionHeadroom - kPredictorFractionBits);
    return Prediction{a, AACEnc_L_shr(error, errorShift)};
}

}  // namespace

std::optional<Predictor> AACEnc_lpcAnalysis(std::span<const int32_t> lines) {
    std::array<int32_t, kShortLength> windowed;
    for (size_t i = 0; i < lines.size(); ++i) windowed[i] = mulhi(lines[i], AACEnc_hamWinTable[i]);

    const auto correlations = AACEnc_autoCorrelation(std::span(windowed).first(lines.size()));
    if (!correlations) return std::nullopt;
    const auto prediction = AACEnc_Levinson(*correlations);
    if (!prediction || AACEnc_L_Comp(correlations->front()) <= sat2(prediction->error)) return std::nullopt;
    return prediction->predictor;
}

// Scales coefficient k by 0.90625^k, the third by about 0.744, which pulls the roots of A(z)
// towards the origin.
void AACEnc_bwExpand(Predictor& predictor) {
    for (int k = 1; k <= kOrder; ++k) {
        predictor[k] = static_cast<int32_t>((int64_t{predictor[k]} * AACEnc_leakFactorTable[k - 1] + (1 << 14)) >> 15);
    }
}

// Runs the recursion of AACEnc_Levinson backwards: the last coefficient of each order is its
// reflection, and removing its effect gives the next lower order. Needing only coefficients, it
// also suits a predictor that AACEnc_bwExpand has changed.
Reflections AACEnc_lpc_to_par(Predictor predictor) {
    constexpr int64_t kOne = 1 << kPredictorFractionBits;
    Reflections reflections;
    for (int order = kOrder; order >= 1; --order) {
        // Keeps the divisor positive: at the limit of 2^24 - 1 it is still 2.
        const int64_t reflection = std::clamp<int64_t>(predictor[order], 1 - kOne, kOne - 1);
        reflections[order - 1] = static_cast<int16_t>(reflection >> (kPredictorFractionBits - 15));
        const int64_t divisor = kOne - reflection * reflection / kOne;
        const Predictor higher = predictor;
        for (int j = 1; j < order; ++j) {
            predictor[j] = saturate32((higher[j] * kOne - reflection * higher[order - j]) / divisor);
        }
    }
    return reflections;
}

}  // namespace nuvorel::aac
