// Between a frame's parameters and its bits, in the layouts that nuvorel/amrnb_frames.h describes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/frame.h"

namespace nuvorel::amrnb {

inline constexpr int kMaxFrameBits = 244;
inline constexpr int kMaxStorageBytes = 32;

/// The frame types 0 to 8 are the modes; 9 to 14 belong to other codecs.
inline constexpr uint32_t kNoDataFrameType = 15;
inline constexpr uint8_t kQualityBit = 0x04;
/// A SID frame ends with its type bit and the requested mode.
inline constexpr int kModeIndicationBits = 3;

inline constexpr int kSerialWords = 250;
inline constexpr int kSerialTypeWord = 0;
inline constexpr int kSerialFirstBitWord = 1;
inline constexpr int kSerialModeWord = 245;

constexpr uint32_t frameTypeOf(uint8_t storageHeader) {
    return storageHeader >> 3 & 0x0F;
}

std::span<const uint8_t> parameterWidthsOf(AMRNBMode mode);
int bitCountOf(AMRNBMode mode);
/// With the header byte.
uint32_t storageSizeOf(uint32_t frameType);

/// Writes bitCountOf(usedMode) words of 0 or 1, and uses the parameters up.
void Prm2bits(AMRNBMode usedMode, Parameters& parameters, int16_t* bits);
Parameters Bits2prm(AMRNBMode mode, const int16_t* bits);

/// Builds a storage frame from serial bits; `mode` is the requested one. @return its size.
uint32_t PackBits(AMRNBMode usedMode, AMRNBMode mode, AMRNBTxFrameType type, const int16_t* bits,
                  std::span<uint8_t, kMaxStorageBytes> packed);

/// What a bit of a packed frame adds to which parameter.
struct BitWeight {
    uint8_t parameter;
    uint8_t shift;
};

/// One for each bit, in packed order.
std::span<const BitWeight> bitWeightsOf(AMRNBMode mode);

}  // namespace nuvorel::amrnb
