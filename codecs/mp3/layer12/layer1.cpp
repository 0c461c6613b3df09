#include "layer12/layers.h"
#include "layer12/subband_frame.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kFrameSlots = 12;

/// Allocation n gives samples of n + 1 bits. The forbidden 15 gives none.
constexpr AllocationRun kAllocation[] = {
    {kSubbands, 4, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 0}}};

}  // namespace

void tolv_mmc_mp3_doLayer1(const Frame& frame, BitReader& bits) {
    SubbandFrame bands(frame, bits, kAllocation);
    bands.forEachCoded([&](int subband, int channel) { bands.readScaleFactor(subband, channel, 0); });
    for (int slot = 0; slot < kFrameSlots; ++slot) bands.decodeSlots<1>(0);
}

}  // namespace nuvorel::mp3
