#include "encoder/filter_bank.h"

#include <cstdlib>
#include <span>

#include "common/formulas.h"
#include "common/frame.h"

namespace nuvorel::amrnb {
namespace {

/// The all-pass coefficients for the earlier and the later sample of each pair; 0 leaves a phase unfiltered.
using HalfBand = std::array<int16_t, 2>;
constexpr HalfBand kFifthOrder{q15(0.67), q15(0.195)};
constexpr HalfBand kThirdOrder{0, q15(0.4078)};

int16_t allPass(int16_t sample, int16_t coefficient, int16_t& memory) {
    if (coefficient == 0) return sample;
    const int16_t inner = sub(sample, mult(coefficient, memory));
    const int16_t output = add(memory, mult(coefficient, inner));
    memory = inner;
    return output;
}

/// Both at half the rate, which turns the spectrum of `high` upside down.
template <size_t kSize>
struct Split {
    std::array<int16_t, kSize> low;
    std::array<int16_t, kSize> high;
};

template <size_t kSize>
Split<kSize / 2> split(const std::array<int16_t, kSize>& signal, HalfBand filter, std::array<int16_t, 2>& memory) {
    Split<kSize / 2> halves;
    for (size_t n = 0; n < kSize / 2; ++n) {
        const int16_t earlier = allPass(signal[2 * n], filter[0], memory[0]);
        const int16_t later = allPass(signal[2 * n + 1], filter[1], memory[1]);
        halves.low[n] = (earlier + later) >> 1;
        halves.high[n] = (earlier - later) >> 1;
    }
    return halves;
}

int32_t magnitudeOf(std::span<const int16_t> samples) {
    int32_t sum = 0;
    for (const int16_t sample : samples) sum += std::abs(sample);
    return sum;
}

}  // namespace

BandLevels FilterBank::measure(const int16_t* samples) {
    Frame halved;  // room for the all-pass sections
    for (int n = 0; n < kFrameLength; ++n) halved[n] = samples[n] >> 1;

    // Each is named after the range, in Hz, that it splits.
    const auto all = split(halved, kFifthOrder, memories_[0]);
    const auto to2000 = split(all.low, kFifthOrder, memories_[1]);
    const auto from2000 = split(all.high, kFifthOrder, memories_[2]);
    const auto to1000 = split(to2000.low, kThirdOrder, memories_[3]);
    const auto from1000To2000 = split(to2000.high, kThirdOrder, memories_[4]);
    const auto from2000To3000 = split(from2000.high, kThirdOrder, memories_[5]);
    const auto to500 = split(to1000.low, kThirdOrder, memories_[6]);
    const auto from500To1000 = split(to1000.high, kThirdOrder, memories_[7]);
    const std::array<std::span<const int16_t>, kBands> bands{
        to500.low,          to500.high,         from500To1000.high,  from500To1000.low, from1000To2000.high,
        from1000To2000.low, from2000To3000.low, from2000To3000.high, from2000.low};

    BandLevels levels;
    for (int band = 0; band < kBands; ++band) {
        // The widest band would outweigh the others.
        const int weight = band == kBands - 1 ? 1 : 2;
        levels[band] = sature(weight * magnitudeOf(bands[band]) + tails_[band]);
        tails_[band] = sature(weight * magnitudeOf(bands[band].last(bands[band].size() / 5)));
    }
    return levels;
}

}  // namespace nuvorel::amrnb
