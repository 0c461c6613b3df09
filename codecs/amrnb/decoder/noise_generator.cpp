#include "decoder/noise_generator.h"

#include <algorithm>
#include <cstdlib>

#include "common/lsp.h"

namespace nuvorel::amrnb {
namespace {

/// The product of 1 - k^2 over the reflection coefficients, in Q15; 1 for an unstable filter.
int16_t predictionErrorOf(const Lpc& filter) {
    constexpr int kBits = 20;
    constexpr int64_t kOne = 1 << kBits;
    constexpr int64_t kBeyondAnyStableFilter = 256 * kOne;
    std::array<int64_t, kOrder + 1> a{};
    for (int i = 1; i <= kOrder; ++i) a[i] = int64_t{filter[i]} << (kBits - 12);

    int64_t error = kOne;
    for (int order = kOrder; order > 0; --order) {
        const int64_t reflection = a[order];
        if (std::abs(reflection) >= kOne) return INT16_MAX;
        const int64_t remainder = kOne - (reflection * reflection >> kBits);
        error = error * remainder >> kBits;
        const auto longer = a;
        for (int i = 1; i < order; ++i) {
            a[i] = (longer[i] * kOne - reflection * longer[order - i]) / remainder;
            if (std::abs(a[i]) > kBeyondAnyStableFilter) return INT16_MAX;
        }
    }
    return std::clamp<int64_t>(error >> (kBits - 15), 1, INT16_MAX);
}

/// How much 1 / A(z) raises the amplitude of white noise, as a base-2 logarithm in Q12.
int16_t filterGainOf(const Lpc& filter) {
    const Logarithm error = Log2(predictionErrorOf(filter));
    return (((15 - error.exponent) << 12) - (error.fraction >> 3)) >> 1;
}

}  // namespace

void NoiseGenerator::learnVariation(const LsfHistory& history, const Lsf& mean) {
    constexpr Lsf kScales{20000, 20000, 20000, 20000, 20000, 18000, 16384, 8192, 0, 0};
    constexpr int kKnee = 655;
    constexpr int kLargest = 1310;
    for (int frame = 0; frame < kNoiseHistory; ++frame) {
        for (int i = 0; i < kOrder; ++i) {
            const int deviation = mult(sub(history[frame][i], mean[i]), kScales[i]);
            int size = std::abs(deviation);
            if (size > kKnee) size = std::min(kKnee + (size - kKnee) / 4, kLargest);
            deviations_[frame][i] = deviation < 0 ? -size : size;
        }
    }
}

Synthesis NoiseGenerator::generate(const Lsf& lsf, int32_t level, FilterMemory& memory) {
    // The post filter and the level go by the steady filter, or they would follow the variation and undo it.
    const Lpc steady = Lsp_Az(Lsf_lsp(Reorder_lsf(lsf)));
    const Lpc varied = Lsp_Az(Lsf_lsp(Reorder_lsf(vary(lsf))));
    const int16_t filterGain = filterGainOf(steady);
    meanFilterGain_ = add(mult(meanFilterGain_, q15(0.9)), mult(filterGain, q15(0.1)));
    const int16_t amplitude = sature(Pow2(logarithmOfQ16(level + (4 << 16) - (filterGain << 4))));

    Synthesis synthesis;
    synthesis.filters.fill(steady);
    for (int start = 0; start < kFrameLength; start += kSubframeLength) {
        Syn_filt(varied, randomPulses(amplitude), memory, &synthesis.samples[start]);
        memory = copyOf<kOrder>(&synthesis.samples[start + kSubframeLength - kOrder]);
    }
    return synthesis;
}

/// A register of 31 stages, fed back from stages 31 and 3.
int NoiseGenerator::pseudonoise(int bits) {
    uint32_t value = 0;
    for (int i = 0; i < bits; ++i) {
        const uint32_t feedback = (shiftRegister_ ^ shiftRegister_ >> 28) & 1;
        value = value << 1 | (shiftRegister_ & 1);
        shiftRegister_ = shiftRegister_ >> 1 | feedback << 30;
    }
    return static_cast<int>(value);
}

/// A peaky spectrum is varied less: in it, the variation would be heard as warbling.
Lsf NoiseGenerator::vary(Lsf lsf) {
    constexpr int16_t kOne = 4096;
    constexpr int16_t kFlatGain = 2457;  // 0.6
    const int16_t share = shl(std::clamp<int>(kOne - mult(sub(meanFilterGain_, kFlatGain), q15(0.3)), 0, kOne), 3);
    const Lsf& deviation = deviations_[pseudonoise(3)];
    for (int i = 0; i < kOrder; ++i) lsf[i] = add(lsf[i], mult(share, deviation[i]));
    return lsf;
}

/// Ten pulses whose root mean square over the subframe is `amplitude` (Q4).
Subframe NoiseGenerator::randomPulses(int16_t amplitude) {
    constexpr int kPulses = 10;
    constexpr int16_t kHeight = 4096;
    Subframe excitation{};
    for (int pulse = 0; pulse < kPulses; ++pulse) {
        const int position = pulse + kPulses * pseudonoise(2);
        excitation[position] = mult(amplitude, pseudonoise(1) != 0 ? kHeight : -kHeight);
    }
    return excitation;
}

}  // namespace nuvorel::amrnb
