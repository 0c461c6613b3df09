// What the first bytes of a coded picture tell.
#pragma once

#include <cstdint>
#include <span>

#include "nuvorel/rw_types.h"

namespace nuvorel::container {

/// The start codes of MPEG-4 Visual.
enum StartCode : uint32_t {
    kFirstVideoObjectCode = 0x100,
    kLastVideoObjectCode = 0x11F,
    kFirstLayerCode = 0x120,
    kLastLayerCode = 0x12F,
    kSequenceCode = 0x1B0,
    kSequenceEndCode = 0x1B1,
    kUserDataCode = 0x1B2,
    kGroupOfVopsCode = 0x1B3,
    kVisualObjectCode = 0x1B5,
    kVopCode = 0x1B6,
};

inline constexpr uint32_t kStartCodeBytes = 4;

/// Whether 32 bits begin with the 22 of an H.263 picture start code.
constexpr bool isH263PictureStart(uint32_t word) {
    return word >> 10 == 0x20;
}

/// @return where the four bytes of `code` first occur; `bytes.size()` when they do not.
size_t findStartCode(std::span<const uint8_t> bytes, uint32_t code);

/// Whether a decoder can start at this sample. Never, for a codec that is not video.
bool isSyncSample(rw_codec_type codec, std::span<const uint8_t> sample);

}  // namespace nuvorel::container
