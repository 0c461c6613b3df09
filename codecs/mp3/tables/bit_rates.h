// What the rate indexes of a frame header stand for.
#pragma once

#include <cstdint>

namespace nuvorel::mp3 {

// clang-format off
/// Hz: MPEG-1, MPEG-2, MPEG-2.5.
inline constexpr int32_t tolv_mmc_mp3_freqs[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

/// kbit/s, by low sampling frequency, layer - 1 and index. Index 0 (free format) and 15 (forbidden) have 0.
inline constexpr int16_t tolv_mmc_mp3_bitrate_123[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
// clang-format on

}  // namespace nuvorel::mp3
