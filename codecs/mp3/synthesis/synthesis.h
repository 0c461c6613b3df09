// The polyphase filter bank that turns the sub-band samples of every layer into PCM.
#pragma once

#include <array>
#include <cstdint>

#include "synthesis/dct.h"

namespace nuvorel::mp3 {

inline constexpr int kMaxChannels = 2;

/// One output of the DCT over the last 16 time slots. Each value is 65536 x high + low, with both halves signed: its
/// product with a 16-bit tap, shifted right by 16, then takes only 16-bit multiplications, which vectorise everywhere.
struct RingRow {
    static constexpr int kColumns = 16;

    std::array<int16_t, kColumns> high;
    std::array<int16_t, kColumns> low;
};

/// Row j holds DCT output 16 + j of every other time slot, and output 16 - j of those between. The two halves of a
/// ring differ in which slots are which, and are read in turn.
using RingHalf = std::array<RingRow, kSubbands / 2 + 1>;

struct SynthesisState {
    std::array<std::array<RingHalf, 2>, kMaxChannels> rings{};
    int offset = 1;
};

/// Where a frame's samples go, as 24-bit values.
struct PcmOutput {
    SynthesisState& state;
    int32_t* samples;
    int position = 0;  ///< The samples written so far, all channels together.
};

/// Each appends the 32 samples a channel of one time slot.
void tolv_mmc_mp3_synth_1to1(PcmOutput& output, SlotView left, SlotView right);
void tolv_mmc_mp3_synth_1to1_mono(PcmOutput& output, SlotView slot);

/// Unless `bits` is 24, cuts the 24-bit words of whole time slots down to 16-bit samples in place.
void tolv_mmc_mp3_mp3DecOutputPCM(void* output, int samples, uint32_t bits);

}  // namespace nuvorel::mp3
