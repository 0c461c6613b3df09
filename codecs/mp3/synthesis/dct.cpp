// The 32-point DCT through a 16-point complex FFT. The loops are unrolled so that every twiddle becomes a constant.
#include "synthesis/dct.h"

#include "common/operators.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kPoints = kSubbands / 2;

struct Complex {
    int32_t re;
    int32_t im;

    Complex operator+(Complex other) const { return {re + other.re, im + other.im}; }
    Complex operator-(Complex other) const { return {re - other.re, im - other.im}; }
    Complex conjugate() const { return {re, -im}; }
    Complex timesMinusI() const { return {im, -re}; }
    Complex halved() const { return {re >> 1, im >> 1}; }
    Complex doubled() const { return {2 * re, 2 * im}; }
};

/// exp(-i pi k / kSteps) in Q15. The first, which is 1 and does not fit, is never used.
template <int kSteps, size_t kCount>
constexpr auto kRotations = constexpr_math::tabulate<Complex, kCount>([](int k) {
    return Complex{toFixed<15>(cosPi(k, kSteps)), toFixed<15>(-sinPi(k, kSteps))};
});

constexpr auto& tolv_mmc_mp3_ptr_w = kRotations<8, 10>;
constexpr auto& kSplitTwiddles = kRotations<16, 9>;
constexpr auto& kCosineTwiddles = kRotations<64, 17>;

/// @return half of `value` x `twiddle`.
Complex halfRotated(Complex value, Complex twiddle) {
    return {product<16>(value.re, twiddle.re) - product<16>(value.im, twiddle.im),
            product<16>(value.re, twiddle.im) + product<16>(value.im, twiddle.re)};
}

std::array<Complex, 4> butterfly(Complex a, Complex b, Complex c, Complex d) {
    const Complex turned = (b - d).timesMinusI();
    return {(a + c) + (b + d), (a - c) + turned, (a + c) - (b + d), (a - c) - turned};
}

/// Takes the slot as 16 complex values.
std::array<Complex, kPoints> tolv_mmc_mp3_my_FFT(SlotView slot) {
    const auto point = [&](int n) { return Complex{slot[2 * n], slot[2 * n + 1]}; };
    std::array<std::array<Complex, 4>, 4> quarters;
#pragma GCC unroll 4
    for (int n = 0; n < 4; ++n) {
        quarters[n] = butterfly(point(n), point(n + 4), point(n + 8), point(n + 12));
#pragma GCC unroll 4
        for (int k = 1; k < 4; ++k) {
            if (n > 0) quarters[n][k] = halfRotated(quarters[n][k], tolv_mmc_mp3_ptr_w[n * k]).doubled();
        }
    }
    std::array<Complex, kPoints> bins;
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        const auto column = butterfly(quarters[0][k], quarters[1][k], quarters[2][k], quarters[3][k]);
        for (int i = 0; i < 4; ++i) bins[k + 4 * i] = column[i];
    }
    return bins;
}

/// Splits the bins into those of the 32 real values. Bin k of these, rotated, holds outputs k and 32 - k.
std::array<int32_t, kSubbands> tolv_mmc_mp3_postTwiddle(const std::array<Complex, kPoints>& bins) {
    std::array<int32_t, kSubbands> cosines;
    const auto emit = [&](int k, Complex bin) {
        const Complex rotated = halfRotated(bin, kCosineTwiddles[k]);
        cosines[k] = rotated.re;
        cosines[kSubbands - k] = -rotated.im;
    };
    cosines[0] = (bins[0].re + bins[0].im) >> 1;
    cosines[kPoints] = product<16>(bins[0].re - bins[0].im, kCosineTwiddles[kPoints].re);
    emit(kPoints / 2, bins[kPoints / 2].conjugate());
#pragma GCC unroll 8
    for (int k = 1; k < kPoints / 2; ++k) {
        const Complex mirror = bins[kPoints - k].conjugate();
        const Complex even = (bins[k] + mirror).halved();
        const Complex odd = halfRotated((bins[k] - mirror).timesMinusI(), kSplitTwiddles[k]);
        emit(k, even + odd);
        emit(kPoints - k, (even - odd).conjugate());
    }
    return cosines;
}

}  // namespace

std::array<int32_t, kSubbands> tolv_mmc_mp3_dct64(SlotView slot) {
    return tolv_mmc_mp3_postTwiddle(tolv_mmc_mp3_my_FFT(slot));
}

}  // namespace nuvorel::mp3
