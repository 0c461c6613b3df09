#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nuvorel::mp3 {

inline constexpr int kSubbands = 32;

/// No sub-band sample may be larger in magnitude: 8.0 in Q22, far beyond any real signal, and no sum overflows.
inline constexpr int32_t kLargestSubbandSample = 1 << 25;

/// One time slot of one channel: a Q22 sample of each sub-band, in the places of placeInSlot.
using SlotView = std::span<const int32_t, kSubbands>;

/// The even sub-bands come first and the odd ones follow backwards, which turns the DCT into a Fourier transform.
constexpr int placeInSlot(int subband) {
    return subband % 2 == 0 ? subband / 2 : kSubbands - 1 - subband / 2;
}

/// @return for each k, half the sum over the sub-bands n of sample n x cos(k (2n + 1) pi / 64).
std::array<int32_t, kSubbands> tolv_mmc_mp3_dct64(SlotView slot);

}  // namespace nuvorel::mp3
