// The short-term filters.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/formulas.h"
#include "common/frame.h"
#include "common/operators.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {

/// The last outputs of a synthesis filter, the newest last.
using FilterMemory = std::array<int16_t, kOrder>;

/// The powers 1 to 10 of a factor, Q15.
using Powers = std::array<int16_t, kOrder>;

constexpr Powers powersOf(double factor) {
    Powers powers{q15(factor)};
    for (int i = 1; i < kOrder; ++i) powers[i] = mult_r(powers[i - 1], powers[0]);
    return powers;
}

/// A(z / factor): the same resonances, broader.
Lpc Weight_Ai(const Lpc& a, const Powers& powers);

/// Filters a subframe through A(z). The ten samples before `input` are read too.
Subframe Residu(const Lpc& a, const int16_t* input);

/// Filters `input`, at most a subframe, through 1 / A(z) into `output`, which may be the same samples. The sums wrap.
/// @return whether a sample reached the limits of 16 bits, so that the result cannot be trusted.
bool Syn_filt(const Lpc& a, std::span<const int16_t> input, const FilterMemory& memory, int16_t* output);

/// The same, slowly, with every step saturating.
Subframe synthesiseSaturating(const Lpc& a, const Subframe& input, const FilterMemory& memory);

/// The encoder's form. It works at half scale, and saturates only up to twice the range of a sample.
Subframe Syn_filt_noupdate_enc(const Lpc& a, const Subframe& input, const FilterMemory& memory);
Subframe Syn_filt_update_enc(const Lpc& a, const Subframe& input, FilterMemory& memory);

/// signal[i] - `factor` x signal[i - 1] in place; `previous` carries the last input from call to call.
void preemphasise(std::span<int16_t> signal, int16_t factor, int16_t& previous);

/// A second-order section whose past outputs have 32 bits. The caller scales each sum to make the output.
class Biquad {
public:
    struct Coefficients {
        int16_t b0, b1, b2;
        int16_t a1, a2;  ///< Their terms are added.
    };

    int64_t sum(const Coefficients& c, int16_t input) const {
        const int64_t forward = int64_t{c.b0 * input} + c.b1 * x1_ + c.b2 * x2_;
        return 2 * forward + Mpy_32_16(y2_, c.a2) + Mpy_32_16(y1_, c.a1);
    }

    void advance(int16_t input, int32_t output) {
        x2_ = x1_;
        x1_ = input;
        y2_ = y1_;
        y1_ = output;
    }

private:
    int32_t y1_ = 0;
    int32_t y2_ = 0;
    int16_t x1_ = 0;
    int16_t x2_ = 0;
};

/// The codec's samples have 13 bits, left-aligned.
constexpr int16_t truncateTo13Bits(int16_t sample) {
    return static_cast<int16_t>(sample & ~7);
}

}  // namespace nuvorel::amrnb
