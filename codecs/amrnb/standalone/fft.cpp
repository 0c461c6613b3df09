/*
 * Computes a 64-point complex Fourier transform in 16-bit data and builds the 128-point real one
 * on it. c_fft reorders the input by reversed index bits and then runs six stages of butterflies,
 * each of which halves its results; together they make the division by 64. r_fft packs its input
 * into c_fft and separates the result with one more round of butterflies, working on mirrored
 * pairs of bins.
 */
#include <utility>

#include "common/formulas.h"
#include "nuvorel/amrnb_routines.h"

using namespace nuvorel::amrnb;

namespace {

constexpr int kStages = 6;
constexpr int kPoints = 1 << kStages;

struct Complex {
    int32_t re;
    int32_t im;
};

/// Half a turn clockwise, Q15.
constexpr auto kTwiddles = math::tabulate<Complex, kPoints>([](int k) {
    return Complex{q15(math::cos(pi * k / kPoints)), q15(-math::sin(pi * k / kPoints))};
});

Complex load(const int16_t* data, int index) {
    return {data[2 * index], data[2 * index + 1]};
}

void store(int16_t* data, int index, Complex value) {
    data[2 * index] = sature(value.re);
    data[2 * index + 1] = sature(value.im);
}

/// (a + w b) / 2 and (a - w b) / 2.
std::pair<Complex, Complex> butterfly(Complex a, Complex b, Complex w) {
    const int64_t re = int64_t{b.re} * w.re - int64_t{b.im} * w.im;
    const int64_t im = int64_t{b.re} * w.im + int64_t{b.im} * w.re;
    // `turned` is Q15, so `plain` is scaled to match, and the shift by 16 halves as well. The
    // added 1 becomes half a unit and rounds: 3 with nothing turned gives 2.
    const auto halve = [](int64_t plain, int64_t turned) { return wrap(((plain + 1) * 32768 + turned) >> 16); };
    return {{halve(a.re, re), halve(a.im, im)}, {halve(a.re, -re), halve(a.im, -im)}};
}

int reverseBits(int index) {
    int reversed = 0;
    for (int bit = 0; bit < kStages; ++bit) reversed = reversed << 1 | (index >> bit & 1);
    return reversed;
}

}  // namespace

void c_fft(int16_t* data) {
    for (int i = 0; i < kPoints; ++i) {
        // Only the lower index of a pair swaps; otherwise the second visit would undo the first.
        if (const int j = reverseBits(i); j > i) std::swap_ranges(data + 2 * i, data + 2 * i + 2, data + 2 * j);
    }
    for (int half = 1; half < kPoints; half *= 2) {
        for (int start = 0; start < kPoints; start += 2 * half) {
            for (int i = start; i < start + half; ++i) {
                // Spreads half a turn over the `half` butterflies of a block: with `half` 4, the
                // third one takes entry 32, a quarter turn.
                const Complex twiddle = kTwiddles[(i - start) * kPoints / half];
                const auto [sum, difference] = butterfly(load(data, i), load(data, i + half), twiddle);
                store(data, i, sum);
                store(data, i + half, difference);
            }
        }
    }
}

void r_fft(int16_t* data) {
    // The even samples go in as real parts and the odd ones as imaginary parts; symmetry tells their spectra apart.
    c_fft(data);
    const Complex first = load(data, 0);
    store(data, 0, {first.re + first.im, first.re - first.im});
    for (int k = 1; k <= kPoints / 2; ++k) {
        const Complex low = load(data, k);
        const Complex high = load(data, kPoints - k);
        // `even` and `odd` are twice the two spectra, which the halving in butterfly makes good.
        // At k = 32 `low` and `high` are the same bin.
        const Complex even{low.re + high.re, low.im - high.im};
        const Complex odd{low.im + high.im, high.re - low.re};
        const auto [sum, difference] = butterfly(even, odd, kTwiddles[k]);
        store(data, k, sum);
        store(data, kPoints - k, {difference.re, -difference.im});
    }
}
