// What the container's reader and writer have in common.
#pragma once

#include <cstdint>

namespace nuvorel {

/// The size of a path field, terminator included.
inline constexpr uint32_t kRwPathBytes = 780;
/// The largest stsd box that the properties records can carry.
inline constexpr uint32_t kRwStsdBytes = 255;
/// The largest H.264 parameter set that h264_decode_info can carry.
inline constexpr uint32_t kH264ParameterSetBytes = 100;

}  // namespace nuvorel

enum rw_codec_type : uint32_t {
    RW_CODEC_NONE = 0,
    RW_CODEC_MPEG4 = 1,  ///< MPEG-4 Visual.
    RW_CODEC_H263 = 2,
    RW_CODEC_AMR_NB = 3,
    RW_CODEC_AAC = 4,
    RW_CODEC_QCELP = 5,
    RW_CODEC_H264 = 6,
    RW_CODEC_UNSUPPORTED_AUDIO = 19,
};

/// The results of the calls that write or read a frame. The last three are not zero, so compare with RW_SUCCESS.
enum RwResult : uint32_t {
    RW_FAILURE = 0,
    RW_SUCCESS = 1,
    RW_NO_MORE_FRAMES = 2,
    RW_NO_AUDIO = 3,
    RW_NO_VIDEO = 4,
};

/// Who uses the library, and where its temporary files go.
struct rw_app_info {
    uint32_t applicationId;  ///< 1 to 5. Ids 4 and 5 bring sample descriptions of their own; see writer_properties.
    char temporaryDirectory[nuvorel::kRwPathBytes];
};

/// An avcC record with one sequence and one picture parameter set, each without start code or length prefix.
struct h264_decode_info {
    uint32_t configurationVersion;
    uint32_t AVCProfileIndication;
    uint32_t profile_compatibility;
    uint32_t AVCLevelIndication;
    uint32_t lengthSizeMinusOne;
    uint32_t numOfSequenceParameterSets;
    uint32_t sequenceParameterSetLength;
    uint8_t sequenceParameterSetNALUnit[nuvorel::kH264ParameterSetBytes];
    uint32_t numOfPictureParameterSets;
    uint32_t pictureParameterSetLength;
    uint8_t pictureParameterSetNALUnit[nuvorel::kH264ParameterSetBytes];
};

/// The values of a QCP format header (RFC 3625).
struct QcelpFormat {
    uint16_t version;
    uint16_t averageBitRate;
    uint16_t packetSize;
    uint16_t blockSize;
    uint16_t samplingRate;
};
