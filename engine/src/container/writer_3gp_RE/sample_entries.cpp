/*
 * Lays out stsd boxes, from the sample entry down to the codec's own configuration. The builders
 * nest through callbacks: buildStsd opens the box and its entry, the codec's lambda adds the
 * visual or audio fields, and buildEsds wraps a configuration in MPEG-4 descriptors. Content is
 * written while the boxes around it are open, so the order of the calls is the order of the bytes.
 * write_mp4video_stsd_buffer uses the same path for a box in the caller's memory.
 */
#include "container/writer_3gp_RE/sample_entries.h"

#include <algorithm>

#include "container/failure.h"

namespace nuvorel::container {
namespace {

constexpr uint32_t kVendor = fourcc("RiDu");

/// The fixed values of an esds box.
struct EsdsStyle {
    // The form used for the length of every descriptor in the box, so it also shifts what comes
    // after them.
    BoxBuilder::LengthForm lengths;
    uint8_t esFlags;
    ObjectType objectType;
    uint8_t streamType;
    // Written with 24 bits, so it must stay below 1 << 24.
    uint32_t bufferSize;
    uint32_t maxBitRate;
    uint32_t averageBitRate;
};

// The stream type sits in the upper six bits, above an upstream bit of 0 and a reserved bit of 1:
// visual is 4, so 4 << 2 | 1 = 0x11.
constexpr uint8_t kVisualStream = 0x11;
// Audio is stream type 5, so 5 << 2 | 1 = 0x15.
constexpr uint8_t kAudioStream = 0x15;

// clang-format off
constexpr EsdsStyle kMpeg4Esds
    {BoxBuilder::kLongLength,  0x10, ObjectType::kMpeg4Visual, kVisualStream, 0x204E00, 240000, 80000};
// For write_mp4video_stsd_buffer, whose fixed offsets count on one-byte lengths and on the esds
// layout that goes with them.
constexpr EsdsStyle kCompactMpeg4Esds
    {BoxBuilder::kShortLength, 0,    ObjectType::kMpeg4Visual, kVisualStream, 0x023881, 240000, 80000};
constexpr EsdsStyle kAacEsds
    {BoxBuilder::kShortLength, 0,    ObjectType::kMpeg4Audio,  kAudioStream,  0x020C00, 48000,  24000};
constexpr EsdsStyle kQcelpEsds
    {BoxBuilder::kLongLength,  0,    ObjectType::kQcelp,       kAudioStream,  0x000023, 14000,  14000};
// clang-format on

template <class BuildSpecificInfo>
void buildEsds(BoxBuilder& out, const EsdsStyle& style, BuildSpecificInfo buildSpecificInfo) {
    constexpr uint32_t kEsId = 0;
    constexpr uint32_t kPredefinedForMp4 = 2;
    const auto esds = out.openFull(BoxType::kEsds);
    const auto stream = out.openDescriptor(DescriptorTag::kEs, style.lengths);
    out.u16(kEsId).u8(style.esFlags);
    {
        // The inner block ends the decoder configuration and the specific info inside it. Without
        // it, the SL configuration would be nested in them instead of following them in the ES
        // descriptor.
        const auto decoder = out.openDescriptor(DescriptorTag::kDecoderConfig, style.lengths);
        out.u8(static_cast<uint32_t>(style.objectType)).u8(style.streamType).bits(style.bufferSize, 24);
        out.u32(style.maxBitRate).u32(style.averageBitRate);
        const auto specificInfo = out.openDescriptor(DescriptorTag::kDecoderSpecificInfo, style.lengths);
        buildSpecificInfo();
    }
    const auto syncLayer = out.openDescriptor(DescriptorTag::kSlConfig, style.lengths);
    out.u8(kPredefinedForMp4);
}

template <class BuildEntry>
void buildStsd(BoxBuilder& out, BoxType entryType, BuildEntry buildEntry) {
    constexpr uint32_t kEntryCount = 1;
    // Counted from 1, so it points at the single entry that buildDataInformation puts into dref.
    constexpr uint32_t kDataReferenceIndex = 1;
    const auto stsd = out.openFull(BoxType::kStsd);
    const auto entry = out.u32(kEntryCount).open(entryType);
    out.zeros(6).u16(kDataReferenceIndex);
    // Runs while the entry is still open, so what it writes counts towards the sizes of both
    // boxes.
    buildEntry();
}

void buildVisualFields(BoxBuilder& out, PictureSize size) {
    // 72 dpi in 16.16 fixed point, which is 0x00480000.
    constexpr uint32_t kDotsPerInch = 72 * kFixedOne;
    constexpr uint32_t kFramesPerSample = 1;
    constexpr uint32_t kCompressorNameBytes = 32;
    constexpr uint32_t kDepth = 24;
    constexpr uint32_t kNoColourTable = 0xFFFF;
    out.zeros(16).u16(size.width).u16(size.height).u32(kDotsPerInch).u32(kDotsPerInch).zeros(4);
    out.u16(kFramesPerSample).zeros(kCompressorNameBytes).u16(kDepth).u16(kNoColourTable);
}

void buildAudioFields(BoxBuilder& out, uint32_t timeScale) {
    // Players take the channels, and a rate that 16.16 cannot hold, from the codec's own configuration.
    constexpr uint32_t kChannels = 2;
    constexpr uint32_t kSampleBits = 16;
    // A time scale of 44100 is stored as 0xAC440000, while 96000 does not fit into the upper 16
    // bits and is stored as 0.
    out.zeros(8).u16(kChannels).u16(kSampleBits).zeros(4).u32(timeScale <= UINT16_MAX ? timeScale << 16 : 0);
}

void buildMp4vStsd(BoxBuilder& out, PictureSize size, const EsdsStyle& style, std::span<const uint8_t> vol) {
    buildStsd(out, BoxType::kMp4v, [&] {
        buildVisualFields(out, size);
        // An empty VOL still gets its descriptor, with a length of 0.
        buildEsds(out, style, [&] { out.bytes(vol); });
    });
}

/// RFC 3625, but with a rate map of ten entries that the chunk size does not allow for, as our files always had.
void buildQcpHeader(BoxBuilder& out, const QcelpFormat& format, std::span<const QcelpRates::Rate> map) {
    // Counts 114 bytes before the map, 16 for a map of eight entries and 20 reserved bytes. With
    // the ten entries written below, 154 bytes follow this field.
    constexpr uint32_t kChunkSize = 150;
    constexpr uint32_t kMajorVersion = 1;
    constexpr uint32_t kMinorVersion = 0;
    constexpr uint8_t kQcelp13kGuid[] = {0x41, 0x6D, 0x7F, 0x5E, 0x15, 0xB1, 0xD0, 0x11,
                                         0xBA, 0x91, 0x00, 0x80, 0x5F, 0xB4, 0xB9, 0x7E};
    constexpr uint32_t kCodecVersion = 2;
    constexpr uint32_t kCodecNameBytes = 80;
    constexpr uint32_t kSampleBits = 16;
    // The numbers in this header are little-endian, as in other RIFF formats, while the boxes
    // around it are big-endian.
    out.u32(fourcc("QLCM")).u32(fourcc("fmt ")).littleU32(kChunkSize).u8(kMajorVersion).u8(kMinorVersion);
    out.bytes(kQcelp13kGuid).littleU16(kCodecVersion).text("Qcelp 13K", kCodecNameBytes);
    out.littleU16(format.averageBitRate).littleU16(format.packetSize).littleU16(format.blockSize);
    out.littleU16(format.samplingRate).littleU16(kSampleBits).littleU32(map.size());
    for (const QcelpRates::Rate& rate : map) out.u8(rate.payloadBytes).u8(rate.rateByte);
    // Fills the map up to ten entries, so the header has one length whatever the stream: three
    // rates take 6 bytes and leave 14 of padding. A fixed-rate stream has a count of 0 and 20
    // bytes of padding.
    out.zeros(2 * (QcelpRates::kMapEntries - map.size())).zeros(20);
}

PictureSize sizeOfClass(uint32_t resolutionClass) {
    switch (resolutionClass) {
        case RW_RESOLUTION_320X240: return {320, 240};
        case RW_RESOLUTION_128X96: return {128, 96};
        case RW_RESOLUTION_640X480: return {640, 480};
        case RW_RESOLUTION_800X480: return {800, 480};
        case RW_RESOLUTION_720X480: return {720, 480};
        case RW_RESOLUTION_1280X720: return {1280, 720};
        case RW_RESOLUTION_1920X1080: return {1920, 1080};
        // A class that is not listed counts as 176 by 144.
        default: return {176, 144};
    }
}

}  // namespace

// Width and height override the class separately. With the class for 320 by 240, a width of 0 and
// a height of 300 give 320 by 300.
PictureSize pictureSize(const writer_properties& properties, uint32_t resolutionClass) {
    const PictureSize size = sizeOfClass(resolutionClass);
    return {properties.width != 0 ? properties.width : size.width,
            properties.height != 0 ? properties.height : size.height};
}

void buildH263Stsd(BoxBuilder& out, const writer_properties& properties) {
    constexpr uint32_t kDecoderVersion = 0;
    constexpr uint32_t kLevel = 10;
    constexpr uint32_t kBaselineProfile = 0;
    // A higher class is replaced by class 0 for H.263. A width or height given in the properties
    // still takes precedence.
    const bool knownClass = properties.resolutionClass <= RW_RESOLUTION_128X96;
    buildStsd(out, BoxType::kS263, [&] {
        buildVisualFields(out, pictureSize(properties, knownClass ? properties.resolutionClass : 0));
        const auto d263 = out.open(BoxType::kD263);
        out.u32(kVendor).u8(kDecoderVersion).u8(kLevel).u8(kBaselineProfile);
    });
}

void buildMpeg4Stsd(BoxBuilder& out, const writer_properties& properties, std::span<const uint8_t> vol) {
    // A missing VOL is only logged, and the box is written with an empty specific info.
    if (vol.empty()) WYS_rw_logs("Invalid VOL Supplied\n");
    buildMp4vStsd(out, pictureSize(properties, properties.resolutionClass), kMpeg4Esds, vol);
}

void buildH264Stsd(BoxBuilder& out, const writer_properties& properties, const h264_decode_info& config) {
    constexpr uint32_t kConfigurationVersion = 1;
    // All bits are set, so a field of any width taken from it consists of ones.
    constexpr uint32_t kReservedOnes = UINT32_MAX;
    const auto parameterSet = [&](uint32_t count, const uint8_t* unit, uint32_t length) {
        // One unit at most is written for each kind, which fits the counts of 0 or 1 that
        // checkParameterSets allows. Without a unit the length is left out as well.
        if (count != 0) out.u16(length).bytes({unit, length});
    };
    buildStsd(out, BoxType::kAvc1, [&] {
        buildVisualFields(out, pictureSize(properties, properties.resolutionClass));
        const auto avcC = out.open(BoxType::kAvcC);
        out.u8(kConfigurationVersion).u8(config.AVCProfileIndication).u8(config.profile_compatibility);
        // Six ones and two bits of length share a byte: a lengthSizeMinusOne of 3 gives 0xFF.
        out.u8(config.AVCLevelIndication).bits(kReservedOnes, 6).bits(config.lengthSizeMinusOne, 2);
        // Three ones and five bits of count share a byte: one parameter set gives 0xE1.
        out.bits(kReservedOnes, 3).bits(config.numOfSequenceParameterSets, 5);
        parameterSet(config.numOfSequenceParameterSets, config.sequenceParameterSetNALUnit,
                     config.sequenceParameterSetLength);
        out.u8(config.numOfPictureParameterSets);
        parameterSet(config.numOfPictureParameterSets, config.pictureParameterSetNALUnit,
                     config.pictureParameterSetLength);
    });
}

void buildAmrStsd(BoxBuilder& out, const writer_properties& properties) {
    constexpr uint32_t kDecoderVersion = 1;
    constexpr uint32_t kModeSet = 0x8120;
    constexpr uint32_t kModeChangePeriod = 0;
    buildStsd(out, BoxType::kSamr, [&] {
        buildAudioFields(out, properties.audioTimeScale);
        const auto damr = out.open(BoxType::kDamr);
        out.u32(kVendor).u8(kDecoderVersion).u16(kModeSet).u8(kModeChangePeriod);
        // A value of 0, from a caller that did not set it, is written as one frame per sample.
        out.u8(std::max<uint32_t>(properties.amrFramesPerSample, 1));
    });
}

void buildAacStsd(BoxBuilder& out, const writer_properties& properties, const AudioSpecificConfig& config) {
    buildStsd(out, BoxType::kMp4a, [&] {
        buildAudioFields(out, properties.audioTimeScale);
        buildEsds(out, kAacEsds, [&] {
            // The table decides the order and width of the fields, which are packed without gaps
            // and so must follow the bit layout of the configuration.
            for (const auto& [member, bits] : kAudioSpecificConfigFields) out.bits(config.*member, bits);
        });
    });
}

void buildQcelpStsd(BoxBuilder& out, const writer_properties& properties, const QcelpFormat& format,
                    const QcelpRates& rates) {
    buildStsd(out, BoxType::kMp4a, [&] {
        buildAudioFields(out, properties.audioTimeScale);
        // The map is read only now, at the end of the recording, when the rates have been
        // collected from the frames.
        buildEsds(out, kQcelpEsds, [&] { buildQcpHeader(out, format, rates.map()); });
    });
}

}  // namespace nuvorel::container

// Builds a stand-alone stsd box and reports its length and where the VOL lies in it. `out` must
// have room for volLength + 139 bytes; a VOL of 28 bytes makes a box of 167.
uint32_t write_mp4video_stsd_buffer(rw_codec_type codec, uint32_t resolutionClass, uint32_t volLength, const void* vol,
                                    void* out, uint32_t* outLength, uint32_t* outVolOffset) {
    using namespace nuvorel::container;
    // 16 bytes of stsd header and count, 86 of sample entry up to esds, 12 of esds header, 5 to
    // open the ES descriptor, 15 of decoder configuration and 2 to open the specific info make
    // 136.
    constexpr uint32_t kVolOffset = 136;
    // The 136 bytes before the VOL and the 3 of the SL configuration after it.
    constexpr uint32_t kBytesAroundVol = 139;
    // With more, the length of the outermost descriptor would not fit its one byte.
    constexpr uint32_t kLongestVol = 104;
    if (outLength == nullptr || outVolOffset == nullptr) return 0;
    *outLength = 0;
    // Another codec counts as success with a length of 0, and the offset keeps the caller's value.
    if (codec != RW_CODEC_MPEG4 && codec != RW_CODEC_H263) return 1;
    *outVolOffset = 0;
    if (codec == RW_CODEC_H263) return fail("H263 not Supported for this\n");
    if (vol == nullptr || volLength == 0 || volLength > kLongestVol) return fail("Invalid VOL Supplied\n");
    if (out == nullptr) return 0;

    BoxBuilder builder({static_cast<uint8_t*>(out), volLength + kBytesAroundVol});
    // The picture size comes from the class alone, as there are no properties here to override it.
    buildMp4vStsd(builder, sizeOfClass(resolutionClass), kCompactMpeg4Esds,
                  {static_cast<const uint8_t*>(vol), volLength});
    *outLength = builder.size();
    *outVolOffset = kVolOffset;
    return 1;
}
