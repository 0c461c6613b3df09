// The inverse MDCT of kLines = 18 or 6 lines.
//
// It is a DCT-IV, unfolded to twice its length. Adding each line to the next turns that into a DCT-III whose output n
// is too large by 2 cos((2n + 1) pi / (4 kLines)); the window takes this factor out again. The DCT-III splits into its
// even and its odd inputs, and the same addition makes the odd half a DCT-III of half the length, like the even one.
#pragma once

#include <array>

#include "common/operators.h"

namespace nuvorel::mp3::imdct {

/// The magnitude that the lines must stay below, so that no sum overflows.
inline constexpr int kInputBits = 26;

/// cos(k pi / 18) in Q31, from k = 1 on.
inline constexpr auto tolv_mmc_mp3_COS9 =
    constexpr_math::tabulate<int32_t, 9>([](int k) { return k == 0 ? 0 : toFixed<31>(cosPi(k, 18)); });

/// What restores the odd half, in Q28.
template <int kLines>
inline constexpr auto kOddFactors = constexpr_math::tabulate<int32_t, kLines / 2>([](int n) {
    return toFixed<28>(0.5 / cosPi(2 * n + 1, 2 * kLines));
});

inline int32_t timesCos(int32_t value, int eighteenths) {
    return product<31>(value, tolv_mmc_mp3_COS9[eighteenths]);
}

/// Output n is the sum of a[m] cos(m (2n + 1) pi / 6).
inline std::array<int32_t, 3> dct3(const std::array<int32_t, 3>& a) {
    const int32_t even = a[0] + (a[2] >> 1);
    const int32_t odd = timesCos(a[1], 3);
    return {even + odd, a[0] - a[2], even - odd};
}

/// The same with pi / 18. Products are shared, as cos 20 = cos 40 + cos 80 and cos 10 = cos 50 + cos 70 degrees.
inline std::array<int32_t, 9> dct3(const std::array<int32_t, 9>& a) {
    const int32_t base = a[0] + (a[6] >> 1);
    const int32_t alternating = a[2] - a[4] - a[8];
    const int32_t by20 = timesCos(a[2] + a[4], 2);
    const int32_t by40 = timesCos(a[2] + a[8], 4);
    const int32_t by80 = timesCos(a[8] - a[4], 8);
    const int32_t even[] = {base + by20 + by80, a[0] - a[6] + (alternating >> 1), base - by20 + by40,
                            base - by40 - by80};

    const int32_t by10 = timesCos(a[1] + a[5], 1);
    const int32_t by30 = timesCos(a[3], 3);
    const int32_t by50 = timesCos(a[1] + a[7], 5);
    const int32_t by70 = timesCos(a[7] - a[5], 7);
    const int32_t odd[] = {by10 + by70 + by30, timesCos(a[1] - a[5] - a[7], 3), by50 + by70 - by30, by10 - by50 - by30};

    std::array<int32_t, 9> out;
    for (int n = 0; n < 4; ++n) {
        out[n] = even[n] + odd[n];
        out[8 - n] = even[n] - odd[n];
    }
    out[4] = a[0] - a[6] - alternating;
    return out;
}

/// The DCT-III of the lines, which lie kStride apart, each with the one before it added.
template <int kLines, int kStride>
inline std::array<int32_t, kLines> foldedTransform(const int32_t* lines) {
    constexpr int kHalf = kLines / 2;
    const auto summed = [lines](int k) { return lines[k * kStride] + (k > 0 ? lines[(k - 1) * kStride] : 0); };
    std::array<int32_t, kHalf> even;
    std::array<int32_t, kHalf> odd;
#pragma GCC unroll 9
    for (int m = 0; m < kHalf; ++m) {
        even[m] = summed(2 * m);
        odd[m] = summed(2 * m + 1) + (m > 0 ? summed(2 * m - 1) : 0);
    }
    even = dct3(even);
    odd = dct3(odd);

    std::array<int32_t, kLines> folded;
#pragma GCC unroll 9
    for (int n = 0; n < kHalf; ++n) {
        const int32_t restored = product<28>(odd[n], kOddFactors<kLines>[n]);
        folded[n] = even[n] + restored;
        folded[kLines - 1 - n] = even[n] - restored;
    }
    return folded;
}

/// The output of foldedTransform that sample `i` of the 2 x `lines` comes from.
constexpr int sourceOf(int i, int lines) {
    const int n = i + lines / 2;
    return n < lines ? n : n < 2 * lines ? 2 * lines - 1 - n : n - 2 * lines;
}

/// A window's value at sample `i`, with the sign and the factor that its source needs, in Q27.
constexpr int32_t windowTap(double value, int i, int lines) {
    return toFixed<27>((i < lines / 2 ? 0.5 : -0.5) * value / cosPi(2 * sourceOf(i, lines) + 1, 4 * lines));
}

/// @return the windowed transform of the lines, with one fractional bit fewer than they have.
template <int kLines, int kStride>
std::array<int32_t, 2 * kLines> windowedTransform(const int32_t* lines, const int32_t* taps) {
    const auto folded = foldedTransform<kLines, kStride>(lines);
    std::array<int32_t, 2 * kLines> samples;
#pragma GCC unroll 36
    for (int i = 0; i < 2 * kLines; ++i) samples[i] = product<28>(folded[sourceOf(i, kLines)], taps[i]);
    return samples;
}

}  // namespace nuvorel::mp3::imdct
