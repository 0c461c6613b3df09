// The bit allocation tables of Layer II (ISO/IEC 11172-3 Tables 3-B.2a to d, ISO/IEC 13818-3 Table B.1).
#pragma once

#include <cstdint>

namespace nuvorel::mp3 {

/// Neighbouring sub-bands that share their choice of quantisers.
struct AllocationRun {
    uint8_t subbands;
    uint8_t codeBits;
    uint16_t levels[16];  ///< By allocation code; 0 for a sub-band without samples.
};

// clang-format off
/// MPEG-1 from 56 kbit/s a channel: 48 kHz, and the other rates up to 80 kbit/s.
inline constexpr AllocationRun tolv_mmc_mp3_alloc_0[] = {
    {3, 4, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535}},
    {8, 4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535}},
    {12, 3, {0, 3, 5, 7, 9, 15, 31, 65535}},
    {4, 2, {0, 3, 5, 65535}},
};
/// MPEG-1 from 96 kbit/s a channel at 44.1 and 32 kHz.
inline constexpr AllocationRun tolv_mmc_mp3_alloc_1[] = {
    {3, 4, {0, 3, 7, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767, 65535}},
    {8, 4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 65535}},
    {12, 3, {0, 3, 5, 7, 9, 15, 31, 65535}},
    {7, 2, {0, 3, 5, 65535}},
};
/// MPEG-1 up to 48 kbit/s a channel at 48 and 44.1 kHz.
inline constexpr AllocationRun tolv_mmc_mp3_alloc_2[] = {
    {2, 4, {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767}},
    {6, 3, {0, 3, 5, 9, 15, 31, 63, 127}},
};
/// MPEG-1 up to 48 kbit/s a channel at 32 kHz.
inline constexpr AllocationRun tolv_mmc_mp3_alloc_3[] = {
    {2, 4, {0, 3, 5, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383, 32767}},
    {10, 3, {0, 3, 5, 9, 15, 31, 63, 127}},
};
/// The low sampling frequencies.
inline constexpr AllocationRun tolv_mmc_mp3_alloc_4[] = {
    {4, 4, {0, 3, 5, 7, 9, 15, 31, 63, 127, 255, 511, 1023, 2047, 4095, 8191, 16383}},
    {7, 3, {0, 3, 5, 9, 15, 31, 63, 127}},
    {19, 2, {0, 3, 5, 9}},
};
// clang-format on

}  // namespace nuvorel::mp3
