/*
 * Derives the short-term filter from windowed speech and converts a filter to line spectral pairs.
 * `lpc` chains the autocorrelation, the lag window and the recursion, which works on normalised
 * 32-bit values. The recursion stores its last stable filter in the object and returns that one
 * when the new filter is unstable, so its result can depend on earlier calls. The conversion to
 * pairs keeps no state and takes its fallback from the caller.
 */
#include "encoder/lpc_analysis.h"

#include <cstdlib>

#include "common/formulas.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

constexpr int kLargestReflection = 32750;

/// Q31, for the lags 1 to 10.
constexpr auto kLagWindow = math::tabulate<int32_t, kOrder>([](int i) {
    const double phase = 2 * pi * 60 * (i + 1) / 8000;
    // Only lags 1 to 10 are divided by 1.0001. Lag 0 stays as it is, which amounts to raising it
    // by that factor: the noise floor.
    const double factor = static_cast<float>(math::exp(-phase * phase / 2) / 1.0001);
    return math::round(factor * 0x1p31);
});

constexpr int kGridIntervals = 60;
constexpr int kBisections = 4;
// Cosines in falling order, 3 degrees apart. The clamp keeps the first one within int16_t, which
// cannot hold 32768.
constexpr auto kGrid = math::tabulate<int16_t, kGridIntervals + 1>(
    [](int i) { return std::clamp(32768 * math::cos(pi * i / kGridIntervals), -32760.0, 32760.0); });

Autocorrelation Autocorr(const int16_t* speech, const Window& window) {
    // The kOrder zeros at the end let the products of the largest lag run past the window.
    std::array<int16_t, kWindowLength + kOrder> windowed{};
    for (int n = 0; n < kWindowLength; ++n) windowed[n] = mult_r(speech[n], window[n]);
    // Each pass divides the energy by about 16. No lag exceeds lag 0 in magnitude, so this bound
    // holds for all the sums below.
    while (2 * energyOf(windowed) >= INT32_MAX) {
        for (int16_t& sample : windowed) sample >>= 2;
    }

    Autocorrelation r;
    for (int lag = 0; lag <= kOrder; ++lag) r[lag] = 2 * dot(windowed.data(), &windowed[lag], kWindowLength);
    r[0] += 1;  // silence has a solution too
    const int shift = norm_l(r[0]);
    for (int32_t& value : r) value <<= shift;
    return r;
}

/// Half of a symmetric polynomial of order 10, Q10.
using HalfPolynomial = std::array<int16_t, kOrder / 2 + 1>;

struct Point {
    int16_t x;
    int16_t y;
};

/// Evaluates the polynomial on the unit circle, as a Chebyshev series in the cosine `x`.
Point pointOf(const HalfPolynomial& f, int x) {
    const auto cosine = static_cast<int16_t>(x);
    int32_t older = 1 << 24;
    // Q24: twice the Q15 cosine is `cosine` * 1024, and a Q10 coefficient gains 14 bits. The last
    // coefficient counts half, hence the 8192 below.
    int32_t newer = cosine * 1024 + f[1] * 16384;
    for (int i = 2; i < kOrder / 2; ++i) {
        const int32_t next = wrap(2 * Mpy_32_16(newer, cosine) - older + f[i] * 16384);
        older = newer;
        newer = next;
    }
    return {cosine, sature(wrap((Mpy_32_16(newer, cosine) - older + f.back() * 8192) >> 10))};
}

bool bracketsRoot(Point a, Point b) {
    return a.y * b.y <= 0;
}

int16_t refineRoot(const HalfPolynomial& f, Point low, Point high) {
    for (int i = 0; i < kBisections; ++i) {
        const Point middle = pointOf(f, (low.x >> 1) + (high.x >> 1));
        (bracketsRoot(low, middle) ? high : low) = middle;
    }
    // Interpolates linearly: with y of -300 at `low`, 100 at `high` and a width of 100, the root
    // is `low.x` + 75. Equal values would divide by zero.
    return high.y == low.y ? low.x : low.x - low.y * (high.x - low.x) / (high.y - low.y);
}

}  // namespace

int32_t applyLagWindow(int32_t correlation, int lag) {
    return Mpy_32(correlation, kLagWindow[lag - 1]);
}

Lpc LpcAnalysis::lpc(const int16_t* speech, const Window& window) {
    Autocorrelation r = Autocorr(speech, window);
    for (int lag = 1; lag <= kOrder; ++lag) r[lag] = applyLagWindow(r[lag], lag);
    return Levinson(r).a;
}

LpcAnalysis::Solution LpcAnalysis::Levinson(const Autocorrelation& r) {
    Solution solution{{kLpcOne}, {}};
    std::array<int32_t, kOrder + 1> a{};  // Q27
    int32_t error = r[0];                 // kept normalised
    int errorShift = 0;
    for (size_t order = 1; order <= kOrder; ++order) {
        int32_t sum = 0;
        for (size_t j = 1; j < order; ++j) sum = L_add(sum, Mpy_32(r[j], a[order - j]));
        sum = L_add(L_shl(sum, 4), r[order]);

        const int32_t magnitude = L_abs(sum) < error ? Div_32(L_abs(sum), error) : INT32_MAX;
        // `error` was shifted left by `errorShift` in all, so the quotient is too small by as
        // much.
        const int32_t reflection = L_shl(sum > 0 ? L_sub(0, magnitude) : magnitude, errorShift);
        // Leaves before `previous_` is overwritten, so an unstable frame never replaces the last
        // stable filter.
        if (std::abs(extract_h(reflection)) > kLargestReflection) return {previous_, {}};
        if (order <= solution.reflections.size()) solution.reflections[order - 1] = round(reflection);

        // Each new coefficient combines two of the shorter filter, from opposite ends. Updating in
        // place would mix old and new ones.
        const auto shorter = a;
        for (size_t j = 1; j < order; ++j) a[j] = L_add(shorter[j], Mpy_32(reflection, shorter[order - j]));
        a[order] = reflection >> 4;

        error = Mpy_32(error, INT32_MAX - L_abs(Mpy_32(reflection, reflection)));
        const int shift = norm_l(error);
        error <<= shift;
        errorShift += shift;
    }
    // Q27 becomes Q28, whose rounded upper half is Q12.
    for (int i = 1; i <= kOrder; ++i) solution.a[i] = round(L_shl(a[i], 1));
    previous_ = solution.a;
    return solution;
}

Lsp Az_lsp(const Lpc& a, const Lsp& fallback) {
    // The symmetric and the antisymmetric part of A(z), without their roots at -1 and 1. Their other roots alternate.
    std::array<HalfPolynomial, 2> parts{{{1024}, {1024}}};
    for (int i = 1; i <= kOrder / 2; ++i) {
        parts[0][i] = sature(((a[i] + a[kOrder + 1 - i]) >> 2) - parts[0][i - 1]);
        parts[1][i] = sature(((a[i] - a[kOrder + 1 - i]) >> 2) + parts[1][i - 1]);
    }

    Lsp lsp;
    int found = 0;
    Point high = pointOf(parts[0], kGrid[0]);
    for (int i = 1; i <= kGridIntervals && found < kOrder; ++i) {
        const Point low = pointOf(parts[found % 2], kGrid[i]);
        if (bracketsRoot(low, high)) {
            const int16_t root = refineRoot(parts[found % 2], low, high);
            lsp[found++] = root;
            // The other polynomial is next, and both ends of an interval must come from the same
            // one. Starting at the root keeps the rest of this interval in the search.
            high = pointOf(parts[found % 2], root);
        } else {
            high = low;
        }
    }
    return found == kOrder ? lsp : fallback;
}

}  // namespace nuvorel::amrnb
