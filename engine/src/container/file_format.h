// The numbers of the ISO base media file format that the reader and the writer share.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "services/saturate.h"

namespace nuvorel::container {

constexpr uint32_t fourcc(const char (&text)[5]) {
    return static_cast<uint32_t>(text[0] << 24 | text[1] << 16 | text[2] << 8 | text[3]);
}

enum class BoxType : uint32_t {
    kFtyp = fourcc("ftyp"),
    kMdat = fourcc("mdat"),
    kMoov = fourcc("moov"),
    kMvhd = fourcc("mvhd"),
    kTrak = fourcc("trak"),
    kTkhd = fourcc("tkhd"),
    kMdia = fourcc("mdia"),
    kMdhd = fourcc("mdhd"),
    kHdlr = fourcc("hdlr"),
    kMinf = fourcc("minf"),
    kVmhd = fourcc("vmhd"),
    kSmhd = fourcc("smhd"),
    kDinf = fourcc("dinf"),
    kDref = fourcc("dref"),
    kUrl = fourcc("url "),
    kStbl = fourcc("stbl"),
    kStsd = fourcc("stsd"),
    kStts = fourcc("stts"),
    kStsc = fourcc("stsc"),
    kStsz = fourcc("stsz"),
    kStco = fourcc("stco"),
    kStss = fourcc("stss"),
    kUdta = fourcc("udta"),
    kUuid = fourcc("uuid"),
    kMp4v = fourcc("mp4v"),
    kS263 = fourcc("s263"),
    kD263 = fourcc("d263"),
    kAvc1 = fourcc("avc1"),
    kAvcC = fourcc("avcC"),
    kMp4a = fourcc("mp4a"),
    kEsds = fourcc("esds"),
    kSamr = fourcc("samr"),
    kDamr = fourcc("damr"),
    kSqcp = fourcc("sqcp"),
};

/// A box begins with its size and its type.
inline constexpr uint32_t kBoxHeaderBytes = 8;

/// The sample tables, in the order in which we write them. Their entries are 32-bit words.
enum TableKind : uint32_t { kStts, kStsc, kStsz, kStco, kStss, kTableKinds };

struct TableFormat {
    BoxType type;
    const char* name;
    uint32_t headerBytes;  ///< The entry count is the header's last word.
    uint32_t entryBytes;
};

inline constexpr TableFormat kTableFormats[kTableKinds] = {
    {BoxType::kStts, "stts", 16, 8}, {BoxType::kStsc, "stsc", 16, 12}, {BoxType::kStsz, "stsz", 20, 4},
    {BoxType::kStco, "stco", 16, 4}, {BoxType::kStss, "stss", 16, 4},
};

/// The descriptors of an esds box (ISO/IEC 14496-1).
enum class DescriptorTag : uint8_t { kEs = 3, kDecoderConfig = 4, kDecoderSpecificInfo = 5, kSlConfig = 6 };

/// Values of objectTypeIndication.
enum class ObjectType : uint8_t { kMpeg4Visual = 0x20, kMpeg4Audio = 0x40, kQcelp = 0xE1 };

/// The fields of an AAC stream's two-byte configuration (ISO/IEC 14496-3).
struct AudioSpecificConfig {
    uint32_t audioObjectType = 0;
    uint32_t samplingFrequencyIndex = 0;
    uint32_t channelConfiguration = 0;
    uint32_t frameLengthFlag = 0;
    uint32_t dependsOnCoreCoder = 0;
    uint32_t extensionFlag = 0;
};

/// Its members in stream order, each with its width in bits.
inline constexpr std::pair<uint32_t AudioSpecificConfig::*, uint32_t> kAudioSpecificConfigFields[] = {
    {&AudioSpecificConfig::audioObjectType, 5},      {&AudioSpecificConfig::samplingFrequencyIndex, 4},
    {&AudioSpecificConfig::channelConfiguration, 4}, {&AudioSpecificConfig::frameLengthFlag, 1},
    {&AudioSpecificConfig::dependsOnCoreCoder, 1},   {&AudioSpecificConfig::extensionFlag, 1},
};

/// 1 and -1 in 16.16 fixed point.
inline constexpr uint32_t kFixedOne = 0x00010000;
inline constexpr uint32_t kFixedMinusOne = 0xFFFF0000;

/// A quarter turn, as the words a, b, c and d of a track header's matrix.
struct Rotation {
    uint32_t degrees;
    std::array<uint32_t, 4> matrix;
};

inline constexpr Rotation kRotations[] = {
    {0, {kFixedOne, 0, 0, kFixedOne}},
    {90, {0, kFixedOne, kFixedMinusOne, 0}},
    {180, {kFixedMinusOne, 0, 0, kFixedMinusOne}},
    {270, {0, kFixedMinusOne, kFixedOne, 0}},
};

/// In single precision, on which the durations in existing files depend. `timeScale` must not be 0.
constexpr uint32_t toMilliseconds(uint32_t time, uint32_t timeScale) {
    return saturate<uint32_t>(static_cast<float>(time) / static_cast<float>(timeScale) * 1000.0F);
}

}  // namespace nuvorel::container
