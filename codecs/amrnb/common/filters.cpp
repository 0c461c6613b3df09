/*
 * Runs subframes through A(z) and 1 / A(z) in 16-bit fixed point. Syn_filt and the encoder's pair
 * share one wrapping recursion and differ in how they narrow a sum to a sample;
 * synthesiseSaturating has its own loop, which limits at each step. Apart from the memory or
 * previous sample that a caller passes in, nothing is kept between calls.
 */
#include "common/filters.h"

#include <algorithm>

namespace nuvorel::amrnb {
namespace {

// Half a unit of a Q12 sum, so that the shift by 12 rounds to the nearest sample.
constexpr uint32_t kRounding = 1 << 11;

/// The recursion of 1 / A(z); `narrow` makes a sample of each Q12 sum.
template <class Narrow>
void synthesise(const Lpc& a, std::span<const int16_t> input, const FilterMemory& memory, int16_t* output,
                Narrow narrow) {
    // Transposed form: pending[j] is what the past outputs add to the sample j steps ahead. Only one multiplication
    // then lies between an output and the next.
    std::array<uint32_t, kOrder + 1> pending{};
    const auto feedBack = [&](int16_t sample) {
        // Going upwards, pending[j + 1] still holds its old value when it is read. The last
        // element is never written and stays zero, which ends the chain.
        for (int j = 0; j < kOrder; ++j) pending[j] = pending[j + 1] - static_cast<uint32_t>(a[j + 1] * sample);
    };
    for (const int16_t sample : memory) feedBack(sample);
    for (size_t n = 0; n < input.size(); ++n) {
        // The input is read before the output of the same index is written, which is what lets
        // both be one buffer.
        const int16_t sample = narrow(static_cast<uint32_t>(a[0] * input[n]) + pending[0]);
        feedBack(sample);
        output[n] = sample;
    }
}

}  // namespace

Lpc Weight_Ai(const Lpc& a, const Powers& powers) {
    Lpc weighted{a[0]};
    for (int i = 1; i <= kOrder; ++i) weighted[i] = mult_r(a[i], powers[i - 1]);
    return weighted;
}

Subframe Residu(const Lpc& a, const int16_t* input) {
    Subframe residual;
    for (int n = 0; n < kSubframeLength; ++n) {
        uint32_t sum = kRounding;
        // Unsigned, because overflow of the sum then wraps instead of being undefined.
        for (int j = 0; j <= kOrder; ++j) sum += static_cast<uint32_t>(a[j] * input[n - j]);
        residual[n] = sature(static_cast<int32_t>(sum) >> 12);
    }
    return residual;
}

bool Syn_filt(const Lpc& a, std::span<const int16_t> input, const FilterMemory& memory, int16_t* output) {
    constexpr uint32_t kLowestSafe = 2 - (1U << 27);
    constexpr uint32_t kHighestSafe = (1U << 27) - kRounding - 1;
    bool reported = false;
    synthesise(a, input, memory, output, [&reported](uint32_t sum) {
        const int32_t sample = static_cast<int32_t>(sum + kRounding) >> 12;
        // One unsigned comparison tests both ends: a sum below the lowest wraps to a huge
        // difference.
        if (sum - kLowestSafe <= kHighestSafe - kLowestSafe) [[likely]] {
            return static_cast<int16_t>(sample);
        }
        reported = true;
        return sature(sample);
    });
    return reported;
}

Subframe synthesiseSaturating(const Lpc& a, const Subframe& input, const FilterMemory& memory) {
    std::array<int16_t, kOrder + kSubframeLength> line;
    std::copy(memory.begin(), memory.end(), line.begin());
    for (int n = 0; n < kSubframeLength; ++n) {
        int32_t sum = L_mult(a[0], input[n]);
        for (int j = 1; j <= kOrder; ++j) sum = L_msu(sum, a[j], line[kOrder + n - j]);
        // L_mult doubles the Q12 product to Q13, and three more bits put the sample in the upper
        // half: 4096 x 100 gives 819200, then 6553600, then 100.
        line[kOrder + n] = round(L_shl(sum, 3));
    }
    return tailOf<kSubframeLength>(line);
}

Subframe Syn_filt_noupdate_enc(const Lpc& a, const Subframe& input, const FilterMemory& memory) {
    Subframe output;
    // The shift by 3 drops the top bits. A sample of 40000 survives it and saturates to 32767, but
    // 70000 wraps to -61072 and comes out as -32768.
    synthesise(a, input, memory, output.data(),
               [](uint32_t sum) { return sature(static_cast<int32_t>((sum + kRounding) << 3) >> 15); });
    return output;
}

Subframe Syn_filt_update_enc(const Lpc& a, const Subframe& input, FilterMemory& memory) {
    const Subframe output = Syn_filt_noupdate_enc(a, input, memory);
    memory = tailOf<kOrder>(output);
    return output;
}

void preemphasise(std::span<int16_t> signal, int16_t factor, int16_t& previous) {
    int16_t before = previous;
    for (int16_t& sample : signal) {
        const int16_t input = sample;
        sample = sub(input, mult(factor, before));
        // The unfiltered sample has to be kept, since its place in the signal is already
        // overwritten.
        before = input;
    }
    previous = before;
}

}  // namespace nuvorel::amrnb
