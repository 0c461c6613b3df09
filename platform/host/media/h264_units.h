// The NAL units of H.264.
#pragma once

#include <vector>

#include "media/libav.h"

namespace nuvorel::host::h264 {

enum UnitType : uint8_t { kSlice = 1, kIdrSlice = 5, kSequenceSet = 7, kPictureSet = 8 };

/// `unit` is not empty.
constexpr UnitType typeOf(ByteView unit) {
    return static_cast<UnitType>(unit[0] & 0x1F);
}

constexpr bool isSlice(ByteView unit) {
    return typeOf(unit) == kSlice || typeOf(unit) == kIdrSlice;
}

constexpr bool isParameterSet(ByteView unit) {
    return typeOf(unit) == kSequenceSet || typeOf(unit) == kPictureSet;
}

/// @return the units, none of them empty, that follow start codes.
std::vector<ByteView> splitAtStartCodes(ByteView bytes);

/// Appends a four-byte start code and `unit`.
void appendUnit(std::vector<uint8_t>& stream, ByteView unit);

/// @return those units of a byte stream that `wanted` accepts, each behind a four-byte start code.
std::vector<uint8_t> keepUnits(ByteView bytes, bool (*wanted)(ByteView));

}  // namespace nuvorel::host::h264
