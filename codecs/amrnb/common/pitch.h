// The adaptive codebook: how a pitch lag is coded, and the vector that it stands for.
#pragma once

#include <cstdint>

#include "common/frame.h"

namespace nuvorel::amrnb {

inline constexpr int kLongestLag = 143;
/// The past excitation that the longest lag and the interpolation filter reach.
inline constexpr int kExcitationHistory = kLongestLag + 11;
/// What every history of lags starts from.
inline constexpr int16_t kInitialLag = 40;

constexpr int shortestLagOf(AMRNBMode mode) {
    return mode == MR122 ? 18 : 20;
}

/// A delay in sixths of a sample. Only MR122 uses the odd values.
struct Lag {
    static constexpr int kSteps = 6;

    static constexpr Lag whole(int samples) { return {samples * kSteps}; }

    /// The nearest whole lag; halves go down.
    constexpr int integer() const { return (sixths + 2) / kSteps; }

    int sixths;
};

/// The whole lags from `first` to `last`.
struct LagRange {
    /// `width` + 1 lags that start `below` under `centre`, moved as far as needed to be lags of `mode`.
    static LagRange around(AMRNBMode mode, int centre, int below, int width);

    int first;
    int last;
};

/// The coding of one subframe's lag: by itself, or within a range around the lag before it.
class LagCoding {
public:
    LagCoding(AMRNBMode mode, int subframe, int previousLag);

    bool relative() const { return relative_; }
    /// Of a relative lag.
    LagRange range() const { return range_; }
    /// The finest distance between two lags, in sixths.
    int step() const { return mode_ == MR122 ? 1 : 2; }

    /// Whether `lag`, a multiple of step() near a whole lag in range, has a code: fractions end at long lags and at
    /// the edges of a 4-bit range.
    bool codes(Lag lag) const { return decode(encode(lag)).sixths == lag.sixths; }
    /// MR122 leaves its last three relative codes unused.
    bool reserved(int index) const { return relative_ && mode_ == MR122 && index > 60; }

    int encode(Lag lag) const;
    Lag decode(int index) const;

private:
    int Enc_lag3(int thirds) const;
    int Enc_lag6(int sixths) const;
    int Dec_lag3(int index) const;
    int Dec_lag6(int index) const;

    AMRNBMode mode_;
    bool relative_;
    LagRange range_;
};

/// Fills the subframe at `excitation` with the signal `lag` earlier, so that a short lag repeats.
void Pred_lt_3or6(int16_t* excitation, Lag lag);

/// The highest pitch gain that sharpens the pulses of the next subframe: 0.8 in Q14.
inline constexpr int16_t kSharpeningLimit = 13017;

/// Adds to each sample the one `lag` before it, times `gain` (Q14, taken as 1 at the most).
void sharpen(Subframe& vector, int lag, int16_t gain);

}  // namespace nuvorel::amrnb
