/*
 * Turns a pitch lag into its transmitted code and back, and builds the delayed excitation that a
 * lag stands for. Odd subframes, and subframe 2 up to MR515, code the lag within a range around
 * the previous one, so encoder and decoder must pass the same previous lag or one index names two
 * different delays.
 */
#include "common/pitch.h"

#include <algorithm>
#include <array>

#include "common/operators.h"
#include "common/tables/pitch_filter.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

// Absolute codes count fractions from the shortest lag on, and whole lags from the first such code on.
constexpr int kThirdsAtCodeZero = 58;
// Lag 84 2/3 is 254 thirds and gets code 196. From lag 85 on only whole lags have codes: 85 + 112
// = 197, up to 143 + 112 = 255.
constexpr int kFirstWholeCode3 = 197;
constexpr int kWholeCodeOffset3 = 112;
constexpr int kSixthsAtCodeZero = 105;
constexpr int kFirstWholeCode6 = 463;
constexpr int kWholeCodeOffset6 = 368;

/// The 4-bit relative codes up to MR67, in thirds above the start of the range.
constexpr std::array<int8_t, 16> kFourBitLags{0, 3, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 21, 24, 27};

constexpr int kWingTaps = 10;
/// Both wings, padded with zeros to whole vector registers.
constexpr int kTaps = 24;

/// The filter for each fraction, from the oldest sample to the newest.
constexpr auto kPhases = [] {
    std::array<std::array<int16_t, kTaps>, Lag::kSteps> phases{};
    for (int phase = 0; phase < Lag::kSteps; ++phase) {
        for (int t = 0; t < kWingTaps; ++t) {
            // Tap 9 weighs the sample at the rounded-up lag and tap 10 the next newer one, so
            // phase 3 gives both of them 20449.
            phases[phase][kWingTaps - 1 - t] = kPitchFilterWing[Lag::kSteps * t + phase];
            phases[phase][kWingTaps + t] = kPitchFilterWing[Lag::kSteps * (t + 1) - phase];
        }
    }
    return phases;
}();

}  // namespace

LagRange LagRange::around(AMRNBMode mode, int centre, int below, int width) {
    // Moves the range instead of cutting it, so its width holds: MR122 with centre 20, 5 below and
    // width 9 gives 18 to 27, not 15 to 24.
    const int first = std::clamp(centre - below, shortestLagOf(mode), kLongestLag - width);
    return {first, first + width};
}

LagCoding::LagCoding(AMRNBMode mode, int subframe, int previousLag)
    : mode_(mode),
      relative_(subframe % 2 == 1 || (subframe == 2 && mode <= MR515)),
      range_(mode == MR795 ? LagRange::around(mode, previousLag, 10, 19) : LagRange::around(mode, previousLag, 5, 9)) {}

int LagCoding::encode(Lag lag) const {
    return mode_ == MR122 ? Enc_lag6(lag.sixths) : Enc_lag3(lag.sixths / 2);
}

Lag LagCoding::decode(int index) const {
    return {mode_ == MR122 ? Dec_lag6(index) : 2 * Dec_lag3(index)};
}

int LagCoding::Enc_lag3(int thirds) const {
    if (!relative_) {
        const int index = thirds - kThirdsAtCodeZero;
        return index < kFirstWholeCode3 ? index : thirds / 3 + kWholeCodeOffset3;
    }
    const int above = thirds - 3 * range_.first;
    if (mode_ > MR67) return above + 2;
    // Stopping one entry short of the end keeps the code at 15 or less. A value between entries
    // takes the next higher one, which codes() notices: 1 gets code 1, decoded as 3.
    return static_cast<int>(std::lower_bound(kFourBitLags.begin(), kFourBitLags.end() - 1, above) -
                            kFourBitLags.begin());
}

int LagCoding::Dec_lag3(int index) const {
    if (!relative_) return index < kFirstWholeCode3 ? index + kThirdsAtCodeZero : 3 * (index - kWholeCodeOffset3);
    return 3 * range_.first + (mode_ > MR67 ? index - 2 : kFourBitLags[index]);
}

int LagCoding::Enc_lag6(int sixths) const {
    if (relative_) return sixths - 6 * range_.first + 3;
    const int index = sixths - kSixthsAtCodeZero;
    return index < kFirstWholeCode6 ? index : sixths / 6 + kWholeCodeOffset6;
}

int LagCoding::Dec_lag6(int index) const {
    if (relative_) return 6 * range_.first + index - 3;
    return index < kFirstWholeCode6 ? index + kSixthsAtCodeZero : 6 * (index - kWholeCodeOffset6);
}

void Pred_lt_3or6(int16_t* excitation, Lag lag) {
    const int whole = (lag.sixths + Lag::kSteps - 1) / Lag::kSteps;
    const auto& taps = kPhases[Lag::kSteps * whole - lag.sixths];
    const int16_t* oldest = excitation - whole - (kWingTaps - 1);
    // The order matters, because a short lag reads back what this loop wrote: at lag 20 the filter
    // for sample n reaches up to n - 10.
    for (int n = 0; n < kSubframeLength; ++n) {
        excitation[n] = sature(((dot(oldest + n, taps.data(), kTaps) >> 14) + 1) >> 1);
    }
}

void sharpen(Subframe& vector, int lag, int16_t gain) {
    // Q14 becomes the Q15 that mult takes.
    const int16_t factor = shl(gain, 1);
    for (int n = lag; n < kSubframeLength; ++n) vector[n] = add(vector[n], mult(vector[n - lag], factor));
}

}  // namespace nuvorel::amrnb
