// The stages whose faults would only cost quality, and so slip past a decoder.
#include <gmock/gmock.h>

#include <cmath>
#include <numbers>
#include <numeric>

#include "encoder/filter_bank.h"
#include "encoder/gain_prediction.h"
#include "encoder/kernels.h"
#include "encoder/lpc.h"
#include "encoder/operators.h"
#include "encoder/rate_loop.h"
#include "encoder/tns.h"
#include "fixtures.h"

namespace nuvorel::test {
namespace {

using namespace nuvorel::aac;
using std::numbers::pi;
using ::testing::ElementsAre;

constexpr int kRateIndex44100 = 4;

TEST(AacOperators, SaturateAtTheirEdges) {
    // 16384 << 1 would be 32768, one too many for 16 bits. The product and the absolute value of
    // INT16_MIN meet the same limit, and -2 - 32767 passes the lower one. Shifting -1 right keeps
    // the sign, so it stays -1.
    EXPECT_THAT((std::vector{AACEnc_shl(16384, 1), AACEnc_shl(-16384, 2), AACEnc_shl(1, 40), AACEnc_shr(-1, 20),
                             AACEnc_mult(INT16_MIN, INT16_MIN), AACEnc_abs_s(INT16_MIN), AACEnc_sub(-2, INT16_MAX)}),
                ElementsAre(32767, -32768, 32767, -1, 32767, 32767, -32768));
    // Quotients are fractions in Q15: 16384 / 32767 comes to 16384, and 5 / 5 to 32767 because 1.0
    // can't be held. A numerator above the denominator gives 0.
    EXPECT_THAT((std::vector{AACEnc_div_s(16384, 32767), AACEnc_div_s(5, 5), AACEnc_div_s(0, 9), AACEnc_div_s(9, 5)}),
                ElementsAre(16384, 32767, 0, 0));
    EXPECT_EQ(AACEnc_mydiv(7, 0, 15), 7);

    for (const int count : {-200, -32, -31, -3, 0, 31, 52}) {
        // Positive counts shift right and negative ones left. With -3, 1 << 28 becomes 2^31 and
        // just overflows, and its negative neighbour passes the lower limit, so saturation is
        // tested right at its edge.
        std::array<int32_t, 7> values{INT32_MIN, -(1 << 28) - 1, -1, 0, 1, 1 << 28, INT32_MAX};
        const auto before = values;
        AACEnc_fBuffShift(values, count);
        for (size_t i = 0; i < values.size(); ++i) {
            // The floor fixes the rounding of right shifts: -1 stays -1 even when the count
            // exceeds the width of the type.
            const double exact = std::clamp<double>(std::floor(std::ldexp(before[i], -count)), INT32_MIN, INT32_MAX);
            EXPECT_EQ(values[i], exact) << before[i] << " by " << count;
            EXPECT_EQ(AACEnc_L_shr(before[i], count), exact) << before[i] << " by " << count;
        }
    }
    EXPECT_EQ(AACEnc_Log2(0).inQ15(), 0);
    for (const int32_t value : {1, 3, 1000, 1234567, 1 << 30, INT32_MAX}) {
        EXPECT_NEAR(AACEnc_Log2(value).inQ15() / 32768.0, std::log2(value), 3e-4);
    }
}

TEST(AacBands, RatesMapToTheNearestIndex) {
    for (int index = 0; index < kRateCount; ++index) EXPECT_EQ(aacenc_GetSRIndex(kSampleRates[index]), index);
    // Each pair straddles a boundary: 92017 Hz still maps to index 0, and one hertz less to index
    // 1.
    EXPECT_THAT((std::vector{aacenc_GetSRIndex(92017), aacenc_GetSRIndex(92016), aacenc_GetSRIndex(46009),
                             aacenc_GetSRIndex(46008)}),
                ElementsAre(0, 1, 3, 4));
}

TEST(AacFilterBank, MatchesTheMdctAndCutsAt18Kilohertz) {
    AACEncConfig config;
    ASSERT_EQ(AACEncoderSetConfig(&config, 4, 0, 44100, 1, 32000, 0, 18000, 0, 0, 0, 0), 1);
    const Pcm pcm = noise(2 * kFrame, 32767);
    const auto frames = reinterpret<SampleFrame>(pcm);
    Spectrum spectrum;
    // The returned exponent says how far the window was scaled up; a line times 2^-exponent is its
    // true value.
    const int exponent = AACEnc_FilterBank(config, {}, frames[0], frames[1], spectrum)[0];
    for (int k = 0; k < kFrameLength; k += 31) {
        double expected = 0;
        for (int n = 0; n < 2048; ++n) {
            // The MDCT written out directly, with a sine window over both frames and a factor of
            // 2. It is slow, so only every 31st line is checked.
            expected += 2 * pcm[n] * std::sin(pi * (n + 0.5) / 2048) * std::cos(pi / 1024 * (n + 512.5) * (k + 0.5));
        }
        // The lines are about 10^6.
        EXPECT_NEAR(std::ldexp(spectrum[k], -exponent), expected, 200) << k;
    }

    AACEnc_specFilter(spectrum, 44100, 18000);
    EXPECT_NE(spectrum[835], 0);
    EXPECT_EQ(maxArray(std::span(spectrum).subspan(836)), 0);
}

// Takes the scaling out before squaring, so spectra with different exponents can be compared.
double energyOf(std::span<const int32_t> lines, int exponent) {
    double sum = 0;
    for (const int32_t line : lines) sum += std::pow(std::ldexp(line, -exponent), 2);
    return sum;
}

TEST(AacTns, FiltersOnlyWhatCanBePredicted) {
    // A click is a sinusoid across the lines. The second window holds noise, the others nothing.
    const Pcm hiss = noise(2 * kShortLength, 1000);
    Spectrum spectrum{};
    std::copy(hiss.begin(), hiss.end(), spectrum.begin());
    for (int k = 0; k < kShortLength; ++k) spectrum[k] += static_cast<int32_t>(20000 * std::cos(0.7 * k));
    const auto filtered = std::span(spectrum).subspan(12, 116);
    const double before = energyOf(filtered, 0);

    TnsRecord tns;
    AACEnc_TnsInit(tns, kRateIndex44100);
    WindowExponents exponents{};
    AACEnc_TnsEncode(tns, EIGHT_SHORT_SEQUENCE, bandLayout(kRateIndex44100, EIGHT_SHORT_SEQUENCE), spectrum, exponents);
    EXPECT_EQ(tns.length, 11);
    EXPECT_GE(tns.filters[0].order, 2);
    // The window may have been rescaled while it was filtered, so its new exponent goes into the
    // energy. The cosine is predictable from line to line, and most of its energy should vanish.
    EXPECT_LT(energyOf(filtered, exponents[0]), before / 4);
    EXPECT_EQ(tns.filters[1].order, 0);
    EXPECT_EQ(tns.filters[2].order, 0);

    // Indices stop at 7 and -7. They don't mirror around zero: 6554 gives 1, but -6554 gives 0.
    EXPECT_THAT((std::vector{quantizeReflection(-6554), quantizeReflection(6554), quantizeReflection(INT16_MAX),
                             quantizeReflection(INT16_MIN)}),
                ElementsAre(0, 1, 7, -7));
}

TEST(AacTns, PredictorSolvesTheNormalEquations) {
    const Pcm hiss = noise(114, 3000);
    std::vector<int32_t> lines;
    std::vector<double> windowed;
    for (int k = 0; k < 114; ++k) {
        lines.push_back(static_cast<int32_t>(50000 * (hiss[k] + 9000 * std::cos(0.7 * k) + 7000 * std::sin(2.1 * k))));
        // A Hamming window over 114 lines. The equations below hold for windowed data, so this has
        // to agree with the window used in the analysis.
        windowed.push_back(lines[k] * (0.54 - 0.46 * std::cos(2 * pi * k / 113)));
    }
    const auto correlation = [&](int lag) {
        // Autocorrelation is the same for lag and -lag, and row - j does go negative, hence the
        // absolute value.
        return std::inner_product(windowed.begin() + std::abs(lag), windowed.end(), windowed.begin(), 0.0);
    };
    const auto predictor = AACEnc_lpcAnalysis(lines);
    ASSERT_TRUE(predictor);
    for (int row = 1; row <= kTnsMaxShortOrder; ++row) {
        double sum = correlation(row);
        for (int j = 1; j <= kTnsMaxShortOrder; ++j) {
            // Coefficients enter with a plus sign, so a correct predictor brings each row's sum to
            // zero. Dividing by the energy at lag 0 makes the tolerance independent of the
            // signal's level.
            sum += std::ldexp((*predictor)[j], -kPredictorFractionBits) * correlation(row - j);
        }
        EXPECT_NEAR(sum / correlation(0), 0, 1e-3);
    }
}

TEST(AacTns, StepDownUndoesStepUp) {
    constexpr int8_t kIndices[] = {-6, 5, 0, -2, 3, 1, -1};
    Predictor predictor;
    AACEnc_stepUp(kIndices, 4, 1 << kPredictorFractionBits, predictor.data());
    const Reflections reflections = AACEnc_lpc_to_par(predictor);
    for (size_t i = 0; i < reflections.size(); ++i) {
        // An index stands for a sine, with 17 as the divisor below zero and 15 otherwise: index 5
        // gives sin(pi / 3) = 0.866, or 28378 in Q15. The round trip may be off by two units.
        EXPECT_NEAR(reflections[i], 32768 * std::sin(kIndices[i] * pi / (kIndices[i] < 0 ? 17 : 15)), 2);
    }
}

class AacRateLoop : public ::testing::Test {
protected:
    static constexpr int kExponent = 6;

    PowerSpectrum quantize(int budget, int exponent = kExponent) {
        // Ties `values` to the stream, so it must come before AACEnc_Quantize(), which is handed
        // the stream alone.
        AACEnc_QuantizeInit(stream, values);
        // Quantising gets a copy, so `spectrum` keeps the input that the tests compare with.
        powerLines = spectrum;
        return AACEnc_Quantize(stream, bandLayout(kRateIndex44100, ONLY_LONG_SEQUENCE), powerLines, exponent, budget);
    }

    /// Noise whose level falls by `octaves` from the lowest line to the highest.
    void fillWithNoise(double level, double octaves) {
        const Pcm hiss = noise(kFrame, 32767);
        for (int k = 0; k < kFrameLength; ++k) {
            // With 6 octaves the highest lines end up at about 1/64 of the lowest. Even a level of
            // 30000 stays below 2^30 and fits the cast.
            spectrum[k] = static_cast<int32_t>(hiss[k] * level * std::exp2(-octaves * k / 1024));
        }
    }

    Spectrum spectrum{};
    Spectrum powerLines{};
    QuantisedSpectrum values{};
    AACEncChannelStream stream;
};

TEST_F(AacRateLoop, EndsAtTheFinestGainThatFitsAndRoundsToTheNearest) {
    for (const auto& [level, budget] : {std::pair{0.1, 300}, {30.0, 743}, {30000.0, 2000}, {3000.0, 6000}}) {
        SCOPED_TRACE(budget);
        fillWithNoise(level, 6);
        const PowerSpectrum powers = quantize(budget);
        for (int band = 0; band < stream.maxSfb; ++band) {
            // Four scalefactor units double the step. A scalefactor of 100 gives 2^6 = 64, which
            // is 1.0 in a spectrum with exponent 6.
            const double step = std::exp2((stream.scalefactors[band] - 100) / 4.0 + kExponent);
            for (int k = stream.bandOffsets[band]; k < stream.bandOffsets[band + 1]; ++k) {
                // Distance of a line from the value that q decodes to, q^(4/3) with its sign kept;
                // q = 8 stands for 16 steps.
                const auto miss = [&](int q) { return std::abs(q * std::cbrt(std::abs(q)) * step - spectrum[k]); };
                EXPECT_LE(miss(values[k]),
                          std::min(miss(values[k] - 1), miss(values[k] + 1)) + 2e-3 * std::abs(spectrum[k]) + 1);
            }
        }

        stream.globalGain = stream.previousGlobalGain;
        // Quantising leaves absolute scalefactors, but the bit counter expects offsets from the
        // global gain. Undoing that conversion recreates the state in which the loop counted.
        for (int16_t& offset : stream.scalefactors) offset = stream.globalGain + 100 - offset;
        EXPECT_LE(AACEnc_CountBits_fixed(stream, powers), budget);
        // One unit finer must use up the budget or exceed it; otherwise the loop stopped too
        // early.
        --stream.globalGain;
        EXPECT_GE(AACEnc_CountBits_fixed(stream, powers), budget);
    }
}

TEST_F(AacRateLoop, LiftsFaintLowBandsOnly) {
    constexpr int kFaintBands[] = {3, 36, 37};
    fillWithNoise(1000, 0);
    const BandLayout& bands = bandLayout(kRateIndex44100, ONLY_LONG_SEQUENCE);
    for (const int band : kFaintBands) {
        shiftRight(std::span(spectrum).subspan(bands.edges[band], bands.width(band)), 16);
    }
    quantize(2000);
    const auto offset = [&](int band) { return stream.previousGlobalGain + 100 - stream.scalefactors[band]; };
    // An offset of 30 makes the step 2^7.5, about 181 times, finer. Band 36 is the last to be
    // lifted, and 37 is just as faint but stays as it is.
    EXPECT_THAT((std::vector{offset(3), offset(36), offset(37)}), ElementsAre(30, 30, 0));
}

TEST_F(AacRateLoop, NoMagnitudePassesTheLongestEscape) {
    // Lines that come to about 8192 at one of the gains.
    int largest = 0;
    for (int gain = 0; gain < 48; ++gain) {
        for (double magnitude = 8190; magnitude < 8194; magnitude += 0.5) {
            // Inverts the quantiser: magnitude^(4/3) times the step at this gain. All other lines
            // are zero, which leaves the budget ample for this one.
            spectrum[10] = static_cast<int32_t>(magnitude * std::cbrt(magnitude) * std::exp2(gain / 4.0));
            quantize(6000);
            largest = std::max<int>(largest, values[10]);
        }
    }
    // Equality shows that the limit of 2^13 - 1 is reached as well as respected.
    EXPECT_EQ(largest, 8191);
}

TEST_F(AacRateLoop, NoScalefactorFallsBelowZero) {
    // One line of 2^-14, for which the budget would allow a far finer step.
    spectrum[10] = 1 << 15;
    quantize(6000, 29);
    // At scalefactor 0 the step is 2^-25, so a line of 2^-14 would be 2^11 steps, a magnitude of
    // about 304. That is cheap to code, so the stop has to come from the lower bound and not from
    // the budget.
    EXPECT_EQ(*std::min_element(stream.scalefactors.begin(), stream.scalefactors.end()), 0);
    EXPECT_GT(values[10], 0);
}

}  // namespace
}  // namespace nuvorel::test
