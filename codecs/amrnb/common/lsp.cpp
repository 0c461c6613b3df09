/*
 * Converts the short-term filter between LSFs, LSPs and the coefficients of A(z), and spreads one
 * or two LSP vectors over the subframes. LSF and LSP are linked by a cosine table with straight
 * lines between its entries, read in both directions. Lsp_Az builds two polynomials from alternate
 * LSPs and combines them; the Int_lpc functions call it for each subframe after interpolating.
 */
#include "common/lsp.h"

#include <algorithm>

#include "common/formulas.h"
#include "common/operators.h"

namespace nuvorel::amrnb {
namespace {

constexpr int kSegments = 64;
constexpr int kSegmentBits = 8;
// One below 16384, so that the segment is at most 63 and the entry after it exists.
constexpr int16_t kHighestLsf = (kSegments << kSegmentBits) - 1;
constexpr int16_t kLeastLsfDistance = 205;
constexpr int kHalfOrder = kOrder / 2;

constexpr double cosineAt(int segment) {
    return math::cos(pi * segment / kSegments);
}

constexpr auto kCosines = math::tabulate<int16_t, kSegments + 1>([](int i) { return q15(cosineAt(i)); });
/// LSF steps per LSP step in each segment, Q12.
constexpr auto kSlopes = math::tabulate<int16_t, kSegments>([](int i) {
    // Differences of unsaturated cosines, where 1 counts as 32768. They are negative, and so are
    // the slopes.
    const int64_t fall = math::round(32768 * cosineAt(i + 1)) - math::round(32768 * cosineAt(i));
    return math::round((4096 << kSegmentBits) / static_cast<double>(fall));
});

/// The first half, in Q24, of the symmetric product of 1 - 2 lsp / z + 1 / z^2 over every second LSP from `first` on.
std::array<int64_t, kHalfOrder + 1> productPolynomial(const Lsp& lsp, int first) {
    std::array<int64_t, kHalfOrder + 1> f{1 << 24, -lsp[first] * 1024};
    for (int i = 2; i <= kHalfOrder; ++i) {
        const int16_t cosine = lsp[first + 2 * (i - 1)];
        // The product so far is symmetric about coefficient i - 1, so its coefficient i equals the
        // one at i - 2.
        f[i] = f[i - 2];
        // Downwards, so that the lower coefficients read here still belong to the shorter product.
        // For the same reason f[1] changes last.
        for (int j = i; j >= 2; --j) f[j] += f[j - 2] - 2 * Mpy_32_16(wrap(f[j - 1]), cosine);
        f[1] -= cosine * 1024;
    }
    return f;
}

}  // namespace

Lsf Lsp_lsf(const Lsp& lsp) {
    Lsf lsf;
    for (int i = 0; i < kOrder; ++i) {
        // The table falls, and its first entry, 32767, is no less than any LSP, so a segment is
        // always found. An LSP of 0 matches entry 32 and gives 8192, or 2 kHz.
        const auto* below = std::partition_point(kCosines.begin(), kCosines.begin() + kSegments,
                                                 [&](int16_t cosine) { return cosine >= lsp[i]; });
        const auto segment = below - kCosines.begin() - 1;
        lsf[i] = (segment << kSegmentBits) + L_shr_r((lsp[i] - kCosines[segment]) * kSlopes[segment], 12);
    }
    return lsf;
}

Lsp Lsf_lsp(const Lsf& lsf) {
    Lsp lsp;
    for (int i = 0; i < kOrder; ++i) {
        const int frequency = std::clamp<int>(lsf[i], 0, kHighestLsf);
        const int segment = frequency >> kSegmentBits;
        const int offset = frequency - (segment << kSegmentBits);
        // An LSF of 8320 lies halfway through segment 32, between 0 and -1608, and gives -804.
        lsp[i] = kCosines[segment] + ((kCosines[segment + 1] - kCosines[segment]) * offset >> kSegmentBits);
    }
    return lsp;
}

Lsf Reorder_lsf(Lsf lsf) {
    int16_t lowest = kLeastLsfDistance;
    for (int16_t& frequency : lsf) {
        // Frequencies are raised but not lowered: 1000, 1100, 1300 become 1000, 1205, 1410.
        frequency = std::max(frequency, lowest);
        lowest = add(frequency, kLeastLsfDistance);
    }
    return lsf;
}

Lpc Lsp_Az(const Lsp& lsp) {
    const auto even = productPolynomial(lsp, 0);
    const auto odd = productPolynomial(lsp, 1);
    Lpc a{kLpcOne};
    for (int i = 1; i <= kHalfOrder; ++i) {
        // Multiplies one polynomial by 1 + 1 / z, and the next line the other by 1 - 1 / z. A(z)
        // is half their sum, hence a shift by 13 from Q24 to Q12 and not by 12.
        const int64_t symmetric = even[i] + even[i - 1];
        const int64_t antisymmetric = odd[i] - odd[i - 1];
        a[i] = L_shr_r(wrap(symmetric + antisymmetric), 13);
        a[kOrder + 1 - i] = L_shr_r(wrap(symmetric - antisymmetric), 13);
    }
    return a;
}

Lsp interpolate(const Lsp& previous, const Lsp& current, int subframe) {
    const auto mostly = [](int major, int minor) { return major - (major >> 2) + (minor >> 2); };
    Lsp between = current;
    for (int i = 0; i < kOrder; ++i) {
        if (subframe == 0) between[i] = mostly(previous[i], current[i]);
        // Each half is cut before the addition, so 3 and 5 give 3. Adding first would change the
        // result.
        if (subframe == 1) between[i] = (previous[i] >> 1) + (current[i] >> 1);
        if (subframe == 2) between[i] = mostly(current[i], previous[i]);
    }
    return between;
}

FrameLpc Int_lpc_1to3(const Lsp& previous, const Lsp& current) {
    FrameLpc filters;
    for (int i = 0; i < kSubframes; ++i) filters[i] = Lsp_Az(interpolate(previous, current, i));
    return filters;
}

FrameLpc Int_lpc_1and3(const Lsp& previous, const Lsp& middle, const Lsp& current) {
    constexpr int kHalfway = 1;
    return {Lsp_Az(interpolate(previous, middle, kHalfway)), Lsp_Az(middle),
            Lsp_Az(interpolate(middle, current, kHalfway)), Lsp_Az(current)};
}

}  // namespace nuvorel::amrnb
