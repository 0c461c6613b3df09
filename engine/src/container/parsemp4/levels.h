// The levels of Simple-profile MPEG-4 Visual and of baseline H.263, as VolStruct numbers them.
#pragma once

#include <cstdint>

#include "nuvorel/parsemp4.h"

namespace nuvorel::container {

inline constexpr uint8_t kUndetermined = 0xFF;
/// Also H.263's baseline profile.
inline constexpr uint8_t kSimpleProfile = 0;

/// The number of levels, which is also the index that stands for none.
inline constexpr uint32_t kMpeg4Levels = 7;
/// profile_and_level_indication of the levels 0, 0b, 1, 2, 3, 4a and 5, and their limits.
inline constexpr uint8_t kLevelIndications[kMpeg4Levels] = {8, 9, 1, 2, 3, 4, 5};
inline constexpr uint16_t au16DefaultBR400bps[kMpeg4Levels] = {160, 320, 160, 320, 960, 10000, 20000};
inline constexpr uint16_t au16DefaultVBVSize16Kb[kMpeg4Levels] = {10, 20, 10, 40, 40, 80, 112};

/// The same for H.263, with bit rates in bit/s.
inline constexpr uint32_t kH263Levels = 8;
inline constexpr uint32_t kH263LevelNumbers[kH263Levels] = {10, 20, 30, 40, 45, 50, 60, 70};
inline constexpr uint32_t au32H263MaxBr[kH263Levels] = {64000,  128000,  384000,  2048000,
                                                        128000, 4096000, 8192000, 16384000};

/// Both set the record's level by the size of a picture. @return false, with the record unchanged, when it is too
/// large.
bool chooseMpeg4Level(VolStruct& vol, uint32_t width, uint32_t height);
bool chooseH263Level(VolStruct& vol, uint32_t width, uint32_t height);

/// Gives each of the bit rate, VBV size and VBV occupancy that is 0 the default of the record's MPEG-4 level.
void fillDefaultRates(VolStruct& vol);

/// @return the width of a VOP time increment at `resolution` ticks per second.
uint16_t timeIncrementBits(uint16_t resolution);

}  // namespace nuvorel::container
