/*
 * Finds the lag at which the past excitation, once filtered, best matches the target, then the
 * gain to apply to it. The search goes over whole lags first and then over fractions around the
 * winner. What this contribution leaves of the residual and the target is returned for the rest of
 * the coding. The lag of one subframe can limit the search in the next, so subframes must be coded
 * in order.
 */
#include "encoder/closed_loop_pitch.h"

#include <algorithm>

#include "common/formulas.h"
#include "common/gains.h"
#include "common/vectors.h"
#include "encoder/gain_search.h"

namespace nuvorel::amrnb {
namespace {

constexpr int16_t kHighestPitchGain = 19661;         // 1.2
constexpr int16_t kHighestLowRatePitchGain = 13926;  // 0.85: leaves bit errors less to feed on

/// The lags on each side that the interpolation of the correlation reads.
constexpr int kMargin = 4;
// Room for ranges of up to 20 lags. Both the table of values and the sliding line below depend on
// this bound.
constexpr int kMostLags = 20 + 2 * kMargin;

/// One wing of that interpolation filter, in steps of 1/6, Q15.
constexpr auto kCorrelationFilter = math::tabulate<int16_t, kMargin * Lag::kSteps + 1>([](int k) -> int64_t {
    // This entry is read for whole lags alone, where it gives the farthest value on the right no
    // weight.
    if (k == kMargin * Lag::kSteps) return 0;
    const double sinc = k == 0 ? 1 : math::sin(0.15 * pi * k) / (0.15 * pi * k);
    return math::round(29519 * sinc * (0.54 + 0.46 * math::cos(pi * k / 23)));
});

Subframe Convolve(const int16_t* signal, const Subframe& impulse) {
    std::array<int16_t, 2 * kSubframeLength - 1> padded{};
    // The zeros in front keep samples from before the subframe out of the sum. At n = 0 just
    // signal[0] * impulse[0] remains.
    std::copy_n(signal, kSubframeLength, &padded[kSubframeLength - 1]);
    Subframe reversed;
    std::reverse_copy(impulse.begin(), impulse.end(), reversed.begin());

    Subframe output;
    for (int n = 0; n < kSubframeLength; ++n) {
        output[n] = sature(dot(&padded[n], reversed.data(), kSubframeLength) >> 12);
    }
    return output;
}

/// For each lag, how well the filtered past excitation matches the target, whatever its level.
class NormalisedCorrelation {
public:
    NormalisedCorrelation(const int16_t* excitation, const Target& target, LagRange range)
        : first_(range.first - kMargin) {
        // The filtered vector of the next lag is this one delayed, plus the response to one older sample. So a window
        // slides backwards over one line.
        std::array<int16_t, kMostLags + kSubframeLength> line{};
        int16_t* filtered = &line[kMostLags];
        const Subframe start = Convolve(excitation - first_, target.impulse);
        // A loud vector is divided by 4, and its energy so by 16, to leave headroom. Normalising
        // cancels the factor again.
        const int scaling = 2 * energyOf(start) > 1 << 26 ? 2 : 0;
        for (int n = 0; n < kSubframeLength; ++n) filtered[n] = start[n] >> scaling;

        for (int lag = first_;; ++lag) {
            const int32_t energy = L_sature(2 * energyOf({filtered, kSubframeLength}));
            const int32_t correlation = L_sature(2 * exactDot(target.signal.data(), filtered, kSubframeLength));
            // Dividing by the root of the energy, instead of squaring the correlation, keeps the
            // sign, so a vector in opposite phase cannot win.
            values_[lag - first_] = sature(Mpy_32(correlation, Inv_sqrt(energy)));
            if (lag == range.last + kMargin) break;

            // The element uncovered in front is still zero from the initialisation, so the loop
            // below can add to it like the others.
            --filtered;
            // Going from lag 30 to 31, this is excitation[-31], the first sample of the new
            // vector.
            const int16_t older = excitation[-lag - 1];
            for (int n = 0; n < kSubframeLength; ++n) {
                filtered[n] = sature(filtered[n] + (older * target.impulse[n] >> (12 + scaling)));
            }
        }
    }

    int16_t operator[](int lag) const { return values_[lag - first_]; }

    int16_t Interpol_3or6(Lag lag) const {
        // A lag of 40 1/3 is 242 sixths: whole 40, fraction 2. Value 40 is then weighted by entry
        // 2 and value 41 by entry 4. In all, the values from 37 to 44 are read, which is why the
        // range was widened by kMargin.
        const int whole = lag.sixths / Lag::kSteps;
        const int fraction = lag.sixths % Lag::kSteps;
        int32_t sum = 0;
        for (int i = 0; i < kMargin; ++i) {
            sum = L_mac(sum, (*this)[whole - i], kCorrelationFilter[Lag::kSteps * i + fraction]);
            sum = L_mac(sum, (*this)[whole + 1 + i], kCorrelationFilter[Lag::kSteps * (i + 1) - fraction]);
        }
        return round(sum);
    }

private:
    int first_;
    std::array<int16_t, kMostLags> values_;
};

Lag Pitch_fr(AMRNBMode mode, const LagCoding& coding, int openLoopLag, const int16_t* excitation,
             const Target& target) {
    const int reach = mode <= MR515 ? 5 : 3;
    const LagRange range = coding.relative() ? coding.range() : LagRange::around(mode, openLoopLag, reach, 2 * reach);
    const NormalisedCorrelation correlation(excitation, target, range);

    int whole = range.first;
    for (int lag = range.first; lag <= range.last; ++lag) {
        // On a tie the longer lag wins.
        if (correlation[lag] >= correlation[whole]) whole = lag;
    }
    Lag best = Lag::whole(whole);
    // Absolute coding has no fractions for lags this long. Relative coding goes on to try them
    // whatever the lag.
    if (!coding.relative() && whole > (mode == MR122 ? 94 : 84)) return best;

    // In sixths of a sample: half a sample either way in MR122, two thirds in the other modes.
    const int farthest = mode == MR122 ? 3 : 4;
    int highest = INT32_MIN;
    for (int offset = -farthest; offset <= farthest; offset += coding.step()) {
        const Lag lag{Lag::whole(whole).sixths + offset};
        // Fractions that the coding cannot express are passed over. Should none be left, the whole
        // lag stands.
        if (!coding.codes(lag)) continue;
        if (const int value = correlation.Interpol_3or6(lag); value > highest) {
            highest = value;
            best = lag;
        }
    }
    return best;
}

/// The gain that matches best, Q14.
int16_t G_pitch(AMRNBMode mode, const Subframe& target, const Subframe& filtered) {
    // The added halves keep silence from dividing by zero.
    const Scaled ratio = Scaled(2 * exactDot(target, filtered) + 1) / Scaled(2 * energyOf(filtered) + 1);
    // A negative match gives a gain of 0, which switches the contribution off.
    const int32_t gain = std::clamp<int32_t>(ratio.toFixed(14), 0, kHighestPitchGain);
    // MR122 drops the two lowest bits, so its ceiling becomes 19660.
    return mode == MR122 ? gain & ~3 : gain;
}

Subframe subtractScaled(Subframe signal, const Subframe& part, int16_t gain) {
    for (int n = 0; n < kSubframeLength; ++n) signal[n] -= sature(part[n] * gain >> 14);
    return signal;
}

}  // namespace

Contribution adaptiveContribution(int16_t* excitation, Lag lag, const Subframe& impulse) {
    Pred_lt_3or6(excitation, lag);
    return {copyOf<kSubframeLength>(excitation), Convolve(excitation, impulse)};
}

PitchMatch ClosedLoopPitch::cl_ltp(AMRNBMode mode, int subframe, int openLoopLag, const Target& target,
                                   int16_t* excitation, const ToneStability& stability, ParameterWriter& parameters) {
    // A lag shorter than the subframe reaches into excitation that is yet to be made. The residual stands in for it.
    std::copy(target.residual.begin(), target.residual.end(), excitation);
    // Must be built before previousLag_ is replaced below, because relative coding starts from the
    // preceding subframe's lag.
    const LagCoding coding(mode, subframe, previousLag_);
    const Lag lag = Pitch_fr(mode, coding, openLoopLag, excitation, target);
    parameters.next() = coding.encode(lag);
    previousLag_ = lag.integer();

    // This overwrites the residual that stood in at `excitation`. The copy in `target` is still
    // whole for the subtraction below.
    const Contribution adaptive = adaptiveContribution(excitation, lag, target.impulse);
    int16_t gain = G_pitch(mode, target.signal, adaptive.filtered);
    const int16_t limit = stability.check_gp_clipping(gain) ? kClippedPitchGain : INT16_MAX;
    // Up to MR515 the fixed ceiling applies instead of the clipping limit, though the limit is
    // still returned.
    gain = std::min(gain, mode <= MR515 ? kHighestLowRatePitchGain : limit);
    if (mode == MR122) {
        const int index = q_gain_pitch(gain, limit);
        parameters.next() = index;
        // From here on the gain is the one that the index stands for, so that what remains is
        // measured against what the decoder will rebuild.
        gain = pitchGainOf(mode, index);
    }
    const Target remaining{subtractScaled(target.residual, adaptive.vector, gain),
                           subtractScaled(target.signal, adaptive.filtered, gain), target.impulse};
    return {lag, adaptive, gain, limit, remaining};
}

}  // namespace nuvorel::amrnb
