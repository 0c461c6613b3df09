#include "synthesis/synthesis.h"

#include <cstring>

#include "common/operators.h"
#include "tables/synthesis_window.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kColumns = RingRow::kColumns;
constexpr int kMiddle = kSubbands / 2;
constexpr int kRingShift = 5;
/// Leaves room for that shift, and for rounding the high half up.
constexpr int32_t kLargestCosine = (INT32_MAX - 0x8000) >> kRingShift;
constexpr int32_t kLargestSample = (1 << 23) - 1;

/// The Q14 taps of one output sample by the age of a time slot, twice over, so that they can be read from any column.
using Taps = std::array<int16_t, 2 * kColumns>;

/// By output sample. The signs are those with which the standard's vector V repeats the outputs of the DCT.
constexpr auto tolv_mmc_mp3_decwin = constexpr_math::tabulate<Taps, kSubbands>([](int sample) {
    return constexpr_math::tabulate<int16_t, 2 * kColumns>([sample](int i) {
        const int age = i % kColumns;
        const int sign = age % 2 != 0 || sample > kMiddle ? -1 : sample == kMiddle ? 0 : 1;
        return sign * constexpr_math::round(kSynthesisWindow[sample + kSubbands * age] / 4.0);
    });
});

/// Enters a time slot: in column `newest` of the half that is read now, and `next` of the one that is read next.
void enter(const std::array<int32_t, kSubbands>& cosines, RingHalf& now, int newest, RingHalf& later, int next) {
    std::array<int16_t, kSubbands> high;
    std::array<int16_t, kSubbands> low;
    for (int k = 0; k < kSubbands; ++k) {
        const int32_t value = std::clamp(cosines[k], -kLargestCosine, kLargestCosine) * (1 << kRingShift);
        high[k] = static_cast<int16_t>((value + 0x8000) >> 16);
        low[k] = static_cast<int16_t>(value);
    }
    const auto put = [&](RingRow& row, int column, int k) {
        row.high[column] = high[k];
        row.low[column] = low[k];
    };
    for (int j = 0; j < kMiddle; ++j) {
        put(now[j], newest, kMiddle + j);
        put(later[j], next, kMiddle - j);
    }
    put(later[kMiddle], next, 0);
}

/// The sum of (value x tap) >> 16. The magnitudes of a sample's taps add up to less than 3.0, so both sums fit.
int32_t weigh(const RingRow& row, const int16_t* taps) {
    int32_t high = 0;
    int16_t low = 0;
    // Left as a loop, it is seen to be a dot product.
#pragma GCC unroll 2
    for (int i = 0; i < kColumns; ++i) {
        high += row.high[i] * taps[i];
        low = static_cast<int16_t>(low + static_cast<int16_t>(row.low[i] * taps[i] >> 16));
    }
    return high + low;
}

/// Writes 32 samples, kStep words apart.
template <int kStep>
void tolv_mmc_mp3_synthWindow(const RingHalf& half, int newest, int32_t* output) {
    std::array<int32_t, kSubbands> sums;
    const auto taps = [newest](int sample) { return &tolv_mmc_mp3_decwin[sample][kColumns - newest]; };
    sums[0] = weigh(half[0], taps(0));
    for (int j = 1; j < kMiddle; ++j) {
        sums[j] = weigh(half[j], taps(j));
        sums[kSubbands - j] = weigh(half[j], taps(kSubbands - j));
    }
    sums[kMiddle] = weigh(half[kMiddle], taps(kMiddle));
    for (int j = 0; j < kSubbands; ++j) {
        output[kStep * j] = std::clamp((sums[j] + 1) >> 1, -kLargestSample - 1, kLargestSample);
    }
}

template <int kChannels>
void synthesise(PcmOutput& output, const std::array<SlotView, kChannels>& slots) {
    const int offset = output.state.offset = (output.state.offset + kColumns - 1) % kColumns;
    const int odd = offset % 2;
    const int newest = offset | 1;
    for (int channel = 0; channel < kChannels; ++channel) {
        auto& ring = output.state.rings[channel];
        enter(tolv_mmc_mp3_dct64(slots[channel]), ring[1 - odd], newest, ring[odd], (offset + odd) % kColumns);
        tolv_mmc_mp3_synthWindow<kChannels>(ring[1 - odd], newest, output.samples + output.position + channel);
    }
    output.position += kChannels * kSubbands;
}

}  // namespace

void tolv_mmc_mp3_synth_1to1(PcmOutput& output, SlotView left, SlotView right) {
    synthesise<2>(output, {left, right});
}

void tolv_mmc_mp3_synth_1to1_mono(PcmOutput& output, SlotView slot) {
    synthesise<1>(output, {slot});
}

void tolv_mmc_mp3_mp3DecOutputPCM(void* output, int samples, uint32_t bits) {
    if (bits == 24) return;
    for (int first = 0; first < samples; first += kSubbands) {
        const int32_t* wide = static_cast<const int32_t*>(output) + first;
        std::array<int16_t, kSubbands> narrow;
        for (int i = 0; i < kSubbands; ++i) narrow[i] = static_cast<int16_t>(wide[i] >> 8);
        std::memcpy(static_cast<int16_t*>(output) + first, narrow.data(), sizeof narrow);
    }
}

}  // namespace nuvorel::mp3
