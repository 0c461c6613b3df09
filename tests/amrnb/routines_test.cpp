#include <gmock/gmock.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <thread>

#include "encoder/filter_bank.h"
#include "encoder/lpc_analysis.h"
#include "encoder/tone_stability.h"
#include "nuvorel/amrnb_operators.h"
#include "nuvorel/amrnb_routines.h"
#include "streams.h"

namespace nuvorel::test {
namespace {

using amrnb::Carry;
using amrnb::Overflow;
using std::numbers::pi;
using ::testing::ElementsAre;

TEST(AmrNbOperators, SaturateAndFlagOnlyWhereTheySay) {
    enum Effect { kKeeps, kSets, kClears };
    const struct {
        std::function<int32_t()> operation;
        int32_t result;
        Effect effect;
    } cases[] = {
        {[] { return TOLV_AmrnbEnc_add(32767, 1); }, 32767, kSets},
        {[] { return TOLV_AMRNB_sub(3, 1); }, 2, kClears},
        {[] { return TOLV_AmrnbEnc_abs_s(-32768); }, 32767, kKeeps},
        {[] { return TOLV_AmrnbEnc_abs_s_1(-32768); }, -32768, kKeeps},
        {[] { return TOLV_shl(1, 15); }, 32767, kKeeps},
        {[] { return TOLV_shl(-1, 40); }, -32768, kKeeps},
        {[] { return TOLV_shr(-5, 16); }, -1, kKeeps},
        {[] { return TOLV_AmrnbEnc_shr_r(-5, 1); }, -2, kKeeps},
        {[] { return TOLV_AmrnbEnc_shr_r(-5, 16); }, 0, kKeeps},
        {[] { return TOLV_AmrnbEnc_mult(-32768, -32768); }, -32768, kKeeps},
        {[] { return TOLV_AmrnbEnc_mult_r(-32768, -32768); }, -32768, kKeeps},
        {[] { return TOLV_AmrnbEnc_norm_s(-1); }, 15, kKeeps},
        {[] { return TOLV_AMRNB_norm_l(-1) + TOLV_AMRNB_norm_l(0); }, 31, kKeeps},
        {[] { return TOLV_AMRNB_div_s(5, 5); }, 32767, kKeeps},
        {[] { return TOLV_AMRNB_div_s(1, 3); }, 10922, kKeeps},
        {[] { return TOLV_AmrnbEnc_L_add(INT32_MAX, 1); }, INT32_MAX, kSets},
        {[] { return TOLV_AmrnbEnc_L_sub(1, 3); }, -2, kKeeps},
        {[] { return TOLV_AmrnbEnc_L_mult(-32768, -32768); }, INT32_MAX, kSets},
        {[] { return TOLV_AmrnbEnc_L_mac_add(INT32_MAX, 1, 1); }, INT32_MIN + 1, kKeeps},
        {[] { return TOLV_AmrnbEnc_L_msu_search(INT32_MIN, 1, 1); }, INT32_MAX - 1, kKeeps},
        {[] { return TOLV_AmrnbEnc_round(INT32_MAX); }, 32767, kSets},
        {[] { return TOLV_AmrnbEnc_L_negate(INT32_MIN); }, INT32_MAX, kKeeps},
        {[] { return TOLV_AmrnbEnc_L_shl(-1, 31); }, INT32_MIN, kKeeps},
        {[] { return TOLV_AmrnbEnc_L_shr(1, -100); }, INT32_MAX, kSets},
        {[] { return TOLV_AmrnbEnc_L_shl_const(8, -1); }, 8, kKeeps},
        {[] { return TOLV_AmrnbEnc_L_shr_r_const(3 << 12); }, 2, kKeeps},
        {[] { return TOLV_AmrnbEnc_Mpy_32_MOD(1 << 30, 0x4000'4000); }, 0x2000'4000, kKeeps},
        {[] { return TOLV_AmrnbEnc_Mpy_32_MOD1(1 << 30, 0x4000'4000); }, 0x2000'2000, kKeeps},
    };
    for (const auto& expected : cases) {
        SCOPED_TRACE(&expected - cases);
        for (const int before : {0, 1}) {
            Overflow = before;
            EXPECT_EQ(expected.operation(), expected.result);
            EXPECT_EQ(Overflow, expected.effect == kKeeps ? before : expected.effect == kSets);
        }
    }
}

TEST(AmrNbOperators, CarryChainsWordsAndTheFlagsBelongToTheThread) {
    Carry = 0;
    EXPECT_EQ(TOLV_AmrnbEnc_L_add_c(-1, 3), 2);
    EXPECT_EQ(TOLV_AmrnbEnc_L_macNs(10, 2, 5), 31);
    Carry = 1;
    EXPECT_EQ(TOLV_AmrnbEnc_L_sub_c(1, 2), -1);
    EXPECT_EQ(TOLV_AmrnbEnc_L_msuNs(30, 2, 5), 9);

    const int32_t wrapped = TOLV_AmrnbEnc_L_add_c(INT32_MIN, -2);
    std::thread([] { TOLV_AmrnbEnc_add(1, 1); }).join();
    EXPECT_EQ(TOLV_AmrnbEnc_L_sat(wrapped), INT32_MIN);
    EXPECT_EQ(TOLV_AmrnbEnc_L_sat(7), 7);
}

TEST(AmrNbOperators, FunctionsFollowTheirFormulas) {
    for (double real = 1; real < INT32_MAX; real *= 1.37) {
        const auto x = static_cast<int32_t>(real);
        SCOPED_TRACE(x);
        const amrnb::Logarithm log = amrnb::Log2(x);
        EXPECT_NEAR(log.exponent + log.fraction / 32768.0, std::log2(x), 3e-4);
        EXPECT_NEAR(amrnb::Pow2(log), x, 3e-4 * x);
        EXPECT_NEAR(amrnb::Inv_sqrt(x) * std::sqrt(x) / 0x1p30, 1, 5e-4);
        int shift = 0;
        const double root = amrnb::sqrt_l_exp(x, shift) / 0x1p31;
        EXPECT_NEAR(root / std::sqrt(std::ldexp(x, shift - 31)), 1, 2e-4);
        EXPECT_NEAR(Div_32(x / 2, 0x5555'5555), x / 2 * 1.5, 32);
    }
}

TEST(AmrNbRoutines, RealTransformMatchesTheDefinition) {
    const Pcm input = noise(128, 20000);
    Pcm data = input;
    r_fft(data.data());
    for (int k = 0; k <= 64; ++k) {
        std::complex<double> expected;
        for (int n = 0; n < 128; ++n) expected += std::polar(1.0, -2 * pi * k * n / 128) * (input[n] / 64.0);
        const auto actual =
            k % 64 == 0 ? std::complex<double>(data[k / 64]) : std::complex<double>(data[2 * k], data[2 * k + 1]);
        EXPECT_LT(std::abs(actual - expected), 4) << k;
    }
}

TEST(AmrNbRoutines, SmallRoutinesGiveKnownAnswers) {
    EXPECT_STREQ(get_vadname(), "VAD1 (ENS)");

    preemphasisState memory{100};
    int16_t signal[] = {1000, 2000, -32768};
    EXPECT_EQ(preemphasis(&memory, signal, 16384, 3), 0);
    EXPECT_THAT(signal, ElementsAre(950, 1500, -32768));
    EXPECT_EQ(memory.previous, -32768);

    int16_t high[] = {16384, 16384};
    int16_t low[] = {0, 0};
    Lag_window(1, high, low);
    EXPECT_THAT((std::array{high[0], high[1], low[1]}), ElementsAre(16384, 32728 / 2, 11904 / 2));

    int16_t indices[] = {8 | 4, 8 | 4};
    q_p(&indices[0], 4);
    q_p(&indices[1], 5);
    EXPECT_THAT(indices, ElementsAre(8 | 6, 6));

    const int16_t positions[10] = {0, 1, 39};
    const int16_t signs[10] = {8192, -8192, 8192};
    const int16_t impulse[40] = {4096, 2048};
    int16_t filtered[40];
    build_code_filt(positions, impulse, signs, filtered);
    EXPECT_THAT((std::array{filtered[0], filtered[1], filtered[2], filtered[39]}), ElementsAre(1024, -512, -512, 1024));

    const gc_predState history{{-20000, -20000, -10000, -10000}, {100, 200, 300, 400}};
    int16_t means[2];
    gc_pred_average_limited_enc(&history, &means[0], &means[1]);
    EXPECT_THAT(means, ElementsAre(250, -14336));

    for (const auto& [mode, flag] : {std::pair{MR515, 1}, {MR102, 1}, {MR122, 0}}) {
        LtpFlagState state{100000, 62000, -1};
        LTP_flag_update(&state, mode);
        EXPECT_EQ(state.flag, flag);
    }
}

TEST(AmrNbAnalysis, EachBandOfTheVoiceDetectorHearsItsOwnFrequencies) {
    constexpr int kCentres[amrnb::kBands] = {125, 375, 625, 875, 1250, 1750, 2250, 2750, 3500};
    for (int band = 0; band < amrnb::kBands; ++band) {
        const Pcm pcm = tone(kCentres[band], kRate, 2 * kSamples, 1000);
        amrnb::FilterBank bank;
        bank.measure(pcm.data());
        const amrnb::BandLevels levels = bank.measure(&pcm[kSamples]);
        EXPECT_EQ(std::max_element(levels.begin(), levels.end()) - levels.begin(), band);
    }
}

TEST(AmrNbAnalysis, AnUnstableSolutionKeepsThePreviousFilter) {
    amrnb::Autocorrelation firstOrder;
    for (int lag = 0; lag <= amrnb::kOrder; ++lag) firstOrder[lag] = 1 << (30 - lag);
    amrnb::LpcAnalysis analysis;
    const auto stable = analysis.Levinson(firstOrder);
    EXPECT_EQ(stable.a, (amrnb::Lpc{4096, -2048}));
    EXPECT_EQ(stable.reflections[0], -16384);

    const auto unstable = analysis.Levinson({1 << 30, 1 << 29, -(1 << 30)});
    EXPECT_EQ(unstable.a, stable.a);
    EXPECT_EQ(unstable.reflections[0], 0);
}

TEST(AmrNbAnalysis, PitchGainIsClippedAfterTwelveResonantFrames) {
    constexpr amrnb::Lsp kResonant{30000, 26000, 21000, 15000, 14000, 0, -8000, -15000, -21000, -26000};
    constexpr int16_t kOne = 16384;
    amrnb::ToneStability stability;
    for (int frame = 0; frame < 12; ++frame) {
        EXPECT_FALSE(stability.check_gp_clipping(kOne));
        stability.check_lsp(kResonant);
        stability.update_gp_clipping(kOne);
    }
    EXPECT_TRUE(stability.check_gp_clipping(kOne));
    stability.update_gp_clipping(0);
    EXPECT_FALSE(stability.check_gp_clipping(kOne));
}

}  // namespace
}  // namespace nuvorel::test
