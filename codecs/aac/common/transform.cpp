#include "common/transform.h"

#include "common/table_math.h"

namespace nuvorel::aac {
namespace {

constexpr int kLongPoints = kFrameLength / 2;
constexpr int kShortPoints = kShortLength / 2;

struct Twiddle {
    int16_t cosine;
    int16_t sine;
};

template <int kPoints>
constexpr std::array<int16_t, kPoints> rotations(double (*function)(double)) {
    return fixedTable<int16_t, kPoints>(15, [=](int n) { return function(kPi * (n + 0.125) / (2 * kPoints)); });
}

/// For each butterfly of a radix-4 stage, the twiddles of its second to fourth output.
template <int kLength>
constexpr auto kStageTwiddles = [] {
    std::array<std::array<Twiddle, 3>, kLength / 4> twiddles{};
    for (int j = 0; j < kLength / 4; ++j) {
        for (int output = 1; output <= 3; ++output) {
            const double angle = 2 * kPi * j * output / kLength;
            twiddles[j][output - 1] = {toFixed<int16_t>(math::cos(angle), 15), toFixed<int16_t>(math::sin(angle), 15)};
        }
    }
    return twiddles;
}();

/// Where the first output of each butterfly of the last stage belongs: its number with the base-4 digits reversed.
template <int kButterflies>
constexpr auto kDigitReversal = [] {
    std::array<uint8_t, kButterflies> positions{};
    for (int k = 0; k < kButterflies; ++k) {
        for (int weight = 1; weight < kButterflies; weight *= 4) positions[k] = 4 * positions[k] + k / weight % 4;
    }
    return positions;
}();

constexpr Complex operator+(Complex a, Complex b) {
    return {a.re + b.re, a.im + b.im};
}

constexpr Complex operator-(Complex a, Complex b) {
    return {a.re - b.re, a.im - b.im};
}

/// Turns clockwise by the twiddle's angle.
constexpr Complex rotate(Complex value, Twiddle by) {
    const int64_t re = value.re;
    const int64_t im = value.im;
    return {static_cast<int32_t>((re * by.cosine + im * by.sine) >> 15),
            static_cast<int32_t>((im * by.cosine - re * by.sine) >> 15)};
}

/// The four-point DFT of every `stride`-th value.
constexpr std::array<Complex, 4> butterfly(const Complex* x, int stride) {
    const Complex evenSum = x[0] + x[2 * stride];
    const Complex evenDifference = x[0] - x[2 * stride];
    const Complex oddSum = x[stride] + x[3 * stride];
    const Complex oddDifference = x[stride] - x[3 * stride];
    const Complex turned{oddDifference.im, -oddDifference.re};
    return {evenSum + oddSum, evenDifference + turned, evenSum - oddSum, evenDifference - turned};
}

/// One stage of decimation in frequency, in place: splits each run of kLength values into four.
template <int kPoints, int kLength>
void AACEnc_radix4Bfly(Complex* values) {
    constexpr int kQuarter = kLength / 4;
    for (Complex* run = values; run != values + kPoints; run += kLength) {
        // The first butterfly's twiddles are 1, which Q15 cannot hold.
        const auto first = butterfly(run, kQuarter);
        for (int output = 0; output < 4; ++output) run[output * kQuarter] = first[output];
        for (int j = 1; j < kQuarter; ++j) {
            const auto sums = butterfly(run + j, kQuarter);
            run[j] = sums[0];
            for (int output = 1; output < 4; ++output) {
                run[j + output * kQuarter] = rotate(sums[output], kStageTwiddles<kLength>[j][output - 1]);
            }
        }
    }
}

void AACEnc_postRadixCompute2(const Complex* input, Complex* output) {
    constexpr int kButterflies = kLongPoints / 2;
    for (const int position : kDigitReversal<kButterflies>) {
        output[position] = input[0] + input[1];
        output[position + kButterflies] = input[0] - input[1];
        input += 2;
    }
}

void AACEnc_postRadixCompute4(const Complex* input, Complex* output) {
    constexpr int kButterflies = kShortPoints / 4;
    for (const int position : kDigitReversal<kButterflies>) {
        const auto sums = butterfly(input, 1);
        for (int k = 0; k < 4; ++k) output[position + k * kButterflies] = sums[k];
        input += 4;
    }
}

void AACEnc_DSP_fft32x32_512(Complex* input, Complex* output) {
    AACEnc_radix4Bfly<kLongPoints, 512>(input);
    AACEnc_radix4Bfly<kLongPoints, 128>(input);
    AACEnc_radix4Bfly<kLongPoints, 32>(input);
    AACEnc_radix4Bfly<kLongPoints, 8>(input);
    AACEnc_postRadixCompute2(input, output);
}

void AACEnc_DSP_fft32x32_64(Complex* input, Complex* output) {
    AACEnc_radix4Bfly<kShortPoints, 64>(input);
    AACEnc_radix4Bfly<kShortPoints, 16>(input);
    AACEnc_postRadixCompute4(input, output);
}

void AACEnc_preTwiddle(std::span<const int32_t> values, const int16_t* cosine, const int16_t* sine, Complex* output) {
    const size_t last = values.size() - 1;
    for (size_t m = 0; m < values.size() / 2; ++m) {
        output[m] = rotate({values[2 * m], values[last - 2 * m]}, {cosine[m], sine[m]});
    }
}

void AACEnc_postTwiddle(const Complex* input, const int16_t* cosine, const int16_t* sine, std::span<int32_t> values) {
    const size_t last = values.size() - 1;
    for (size_t k = 0; k < values.size() / 2; ++k) {
        const Complex turned = rotate(input[k], {cosine[k], sine[k]});
        values[2 * k] = -turned.re;
        values[last - 2 * k] = turned.im;
    }
}

}  // namespace

constexpr std::array<int16_t, kLongPoints> AACEnc_cosine_array_2048 = rotations<kLongPoints>(math::cos);
constexpr std::array<int16_t, kLongPoints> AACEnc_sine_array_2048 = rotations<kLongPoints>(math::sin);
constexpr std::array<int16_t, kShortPoints> AACEnc_cosine_array_256 = rotations<kShortPoints>(math::cos);
constexpr std::array<int16_t, kShortPoints> AACEnc_sine_array_256 = rotations<kShortPoints>(math::sin);

void negatedDct4(std::span<int32_t> values, const int16_t* cosine, const int16_t* sine, TransformWork& work) {
    AACEnc_preTwiddle(values, cosine, sine, work.input.data());
    if (values.size() == kFrameLength) {
        AACEnc_DSP_fft32x32_512(work.input.data(), work.output.data());
    } else {
        AACEnc_DSP_fft32x32_64(work.input.data(), work.output.data());
    }
    AACEnc_postTwiddle(work.output.data(), cosine, sine, values);
}

}  // namespace nuvorel::aac
