/*
 * Computes a negated DCT-IV of 1024 or 128 real values in place, through a complex FFT of half as
 * many points. negatedDct4() packs the values into work.input with a first rotation, the radix-4
 * stages transform them there, and the last stage writes them in natural order to work.output,
 * where a second rotation precedes the unpacking. No stage scales down, so the caller must leave
 * enough headroom in the values for the sums to fit 32 bits.
 */
#include "common/transform.h"

#include "common/table_math.h"

namespace nuvorel::aac {
namespace {

constexpr int kLongPoints = kFrameLength / 2;
constexpr int kShortPoints = kShortLength / 2;

template <int kPoints>
constexpr std::array<int16_t, kPoints> rotations(double (*function)(double)) {
    // The offset of an eighth is half of the quarter that the transform needs in total, so the
    // same table serves before and after the FFT. The first cosine rounds to 32768 and is stored
    // as 32767, the maximum of an int16_t.
    return fixedTable<int16_t, kPoints>(15, [=](int n) { return function(kPi * (n + 0.125) / (2 * kPoints)); });
}

/// For the second to fourth output of a radix-4 stage, the Q15 twiddle of each butterfly.
template <int kLength>
constexpr auto stageTwiddles(double (*function)(double)) {
    // 32-bit entries can hold 32768, a Q15 one, so the butterflies with j = 0 pass through their
    // rotation unchanged.
    return math::tabulate<std::array<int32_t, kLength / 4>, 3>([=](int row) {
        return fixedTable<int32_t, kLength / 4>(15, [=](int j) { return function(2 * kPi * j * (row + 1) / kLength); });
    });
}

/// Where the first output of each butterfly of the last stage belongs: its number with the base-4 digits reversed.
template <int kButterflies>
constexpr auto kDigitReversal = [] {
    std::array<uint8_t, kButterflies> positions{};
    for (int k = 0; k < kButterflies; ++k) {
        // Takes the digits of k from the lowest and appends each to the result. With 16
        // butterflies, k = 6 has the digits 1 and 2; the result goes from 2 to 4 * 2 + 1 = 9. The
        // largest count used is 256, whose positions just fit a uint8_t.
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

/// Turns clockwise by the angle whose cosine and sine are given in Q15.
constexpr Complex rotate(Complex value, int32_t cosine, int32_t sine) {
    // The products need 64 bits. The shift rounds down, and a component can grow by up to the
    // square root of 2 when the other one turns into it.
    const int64_t re = value.re;
    const int64_t im = value.im;
    return {static_cast<int32_t>((re * cosine + im * sine) >> 15),
            static_cast<int32_t>((im * cosine - re * sine) >> 15)};
}

/// The four-point DFT of every `stride`-th value from `first`.
inline std::array<Complex, 4> butterfly(const ComplexArray& x, int first, int stride) {
    const Complex evenSum = x[first] + x[first + 2 * stride];
    const Complex evenDifference = x[first] - x[first + 2 * stride];
    const Complex oddSum = x[first + stride] + x[first + 3 * stride];
    const Complex oddDifference = x[first + stride] - x[first + 3 * stride];
    // The odd difference times -i, which takes a swap and a sign instead of a multiplication.
    const Complex turned{oddDifference.im, -oddDifference.re};
    return {evenSum + oddSum, evenDifference + turned, evenSum - oddSum, evenDifference - turned};
}

/// One stage of decimation in frequency, in place: splits each run of kLength values into four.
template <int kPoints, int kLength>
void AACEnc_radix4Bfly(ComplexArray& values) {
    constexpr int kQuarter = kLength / 4;
    static constexpr auto kCosines = stageTwiddles<kLength>(math::cos);
    static constexpr auto kSines = stageTwiddles<kLength>(math::sin);
    for (int run = 0; run < kPoints; run += kLength) {
        for (int j = 0; j < kQuarter; ++j) {
            // The butterfly returns copies, so its four inputs may be overwritten at once. Output
            // 0 needs no twiddle; output k is turned by k * j / kLength of a full circle.
            const auto sums = butterfly(values, run + j, kQuarter);
            values.set(run + j, sums[0]);
            for (int k = 1; k < 4; ++k) {
                values.set(run + j + k * kQuarter, rotate(sums[k], kCosines[k - 1][j], kSines[k - 1][j]));
            }
        }
    }
}

// 512 is not a power of 4: after four radix-4 stages, runs of two values remain for this radix-2
// step. The results go to a second array, since reordering in place would overwrite values not yet
// read.
void AACEnc_postRadixCompute2(const ComplexArray& input, ComplexArray& output) {
    constexpr int kButterflies = kLongPoints / 2;
    for (int j = 0; j < kButterflies; ++j) {
        const int position = kDigitReversal<kButterflies>[j];
        const Complex a = input[2 * j];
        const Complex b = input[2 * j + 1];
        output.set(position, a + b);
        output.set(position + kButterflies, a - b);
    }
}

// 64 is a power of 4, so the last step is a radix-4 butterfly over each run of four neighbours;
// these need no twiddles.
void AACEnc_postRadixCompute4(const ComplexArray& input, ComplexArray& output) {
    constexpr int kButterflies = kShortPoints / 4;
    for (int j = 0; j < kButterflies; ++j) {
        const auto sums = butterfly(input, 4 * j, 1);
        for (int k = 0; k < 4; ++k) output.set(kDigitReversal<kButterflies>[j] + k * kButterflies, sums[k]);
    }
}

// The lengths must fall by a factor of 4 from stage to stage, as each one works on the runs that
// the stage before has split off.
void AACEnc_DSP_fft32x32_512(TransformWork& work) {
    AACEnc_radix4Bfly<kLongPoints, 512>(work.input);
    AACEnc_radix4Bfly<kLongPoints, 128>(work.input);
    AACEnc_radix4Bfly<kLongPoints, 32>(work.input);
    AACEnc_radix4Bfly<kLongPoints, 8>(work.input);
    AACEnc_postRadixCompute2(work.input, work.output);
}

void AACEnc_DSP_fft32x32_64(TransformWork& work) {
    AACEnc_radix4Bfly<kShortPoints, 64>(work.input);
    AACEnc_radix4Bfly<kShortPoints, 16>(work.input);
    AACEnc_postRadixCompute4(work.input, work.output);
}

void AACEnc_preTwiddle(std::span<const int32_t> values, const int16_t* cosine, const int16_t* sine,
                       ComplexArray& output) {
    const int last = static_cast<int>(values.size()) - 1;
    // Pairs the even positions from the front with the odd ones from the back. For 1024 values, m
    // = 0 takes 0 and 1023, and m = 511 takes 1022 and 1, so each is used once.
    for (int m = 0; 2 * m < last; ++m) output.set(m, rotate({values[2 * m], values[last - 2 * m]}, cosine[m], sine[m]));
}

/// Spoils `input`.
void AACEnc_postTwiddle(ComplexArray& input, const int16_t* cosine, const int16_t* sine, std::span<int32_t> values) {
    const int points = static_cast<int>(values.size()) / 2;
    for (int k = 0; k < points; ++k) input.set(k, rotate(input[k], cosine[k], sine[k]));
    // This needs a loop of its own: the odd outputs come from the mirrored end, which must already
    // be rotated.
    for (int k = 0; k < points; ++k) {
        values[2 * k] = -input.re[k];
        values[2 * k + 1] = input.im[points - 1 - k];
    }
}

}  // namespace

// The first pair has 512 entries and goes with blocks of 1024 values; the second has 64 and goes
// with blocks of 128.
constexpr std::array<int16_t, kLongPoints> AACEnc_cosine_array_2048 = rotations<kLongPoints>(math::cos);
constexpr std::array<int16_t, kLongPoints> AACEnc_sine_array_2048 = rotations<kLongPoints>(math::sin);
constexpr std::array<int16_t, kShortPoints> AACEnc_cosine_array_256 = rotations<kShortPoints>(math::cos);
constexpr std::array<int16_t, kShortPoints> AACEnc_sine_array_256 = rotations<kShortPoints>(math::sin);

void negatedDct4(std::span<int32_t> values, const int16_t* cosine, const int16_t* sine, TransformWork& work) {
    AACEnc_preTwiddle(values, cosine, sine, work.input);
    // Every size but 1024 takes the 64-point path, so `values` must hold exactly 1024 or 128, and
    // the tables must match.
    if (values.size() == kFrameLength) {
        AACEnc_DSP_fft32x32_512(work);
    } else {
        AACEnc_DSP_fft32x32_64(work);
    }
    AACEnc_postTwiddle(work.output, cosine, sine, values);
}

}  // namespace nuvorel::aac
