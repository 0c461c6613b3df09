// The statuses, stream types and codec constants of the media framework.
#pragma once

#include <cstdint>

namespace android {

using status_t = int32_t;

enum : status_t {
    OK = 0,
    ERROR_IO = -1004,
    ERROR_MALFORMED = -1007,
    ERROR_UNSUPPORTED = -1010,
    ERROR_END_OF_STREAM = -1011,
    INFO_FORMAT_CHANGED = -1012,  ///< No buffer came; ask for the format again and read on.
    ERROR_ENCODING_FAILED = -1100,
    UNKNOWN_ERROR = INT32_MIN,  ///< Also: the call is not allowed in the object's state.
};

inline constexpr char MEDIA_MIMETYPE_VIDEO_AVC[] = "video/avc";
inline constexpr char MEDIA_MIMETYPE_VIDEO_H263[] = "video/3gpp";
inline constexpr char MEDIA_MIMETYPE_VIDEO_MPEG4[] = "video/mp4v-es";
inline constexpr char MEDIA_MIMETYPE_VIDEO_MP43[] = "video/mp43";
inline constexpr char MEDIA_MIMETYPE_VIDEO_RAW[] = "video/raw";
inline constexpr char MEDIA_MIMETYPE_VIDEO_WMV[] = "video/wmv";
inline constexpr char MEDIA_MIMETYPE_VIDEO_WMV1[] = "video/wmv1";
inline constexpr char MEDIA_MIMETYPE_VIDEO_WMV2[] = "video/wmv2";
inline constexpr char MEDIA_MIMETYPE_VIDEO_WMV3[] = "video/wmv3";
inline constexpr char MEDIA_MIMETYPE_VIDEO_WVC1[] = "video/wvc1";
inline constexpr char MEDIA_MIMETYPE_VIDEO_VP8[] = "video/vp8";

inline constexpr char MEDIA_MIMETYPE_AUDIO_AAC[] = "audio/mp4a-latm";
inline constexpr char MEDIA_MIMETYPE_AUDIO_AC3[] = "audio/ac3";
inline constexpr char MEDIA_MIMETYPE_AUDIO_AMR_NB[] = "audio/3gpp";
inline constexpr char MEDIA_MIMETYPE_AUDIO_AMR_WB[] = "audio/amr-wb";
inline constexpr char MEDIA_MIMETYPE_AUDIO_MPEG[] = "audio/mpeg";
inline constexpr char MEDIA_MIMETYPE_AUDIO_RAW[] = "audio/raw";
inline constexpr char MEDIA_MIMETYPE_AUDIO_VORBIS[] = "audio/vorbis";
inline constexpr char MEDIA_MIMETYPE_AUDIO_WMA[] = "audio/x-ms-wma";

/// Values of kKeyColorFormat.
enum : int32_t {
    OMX_COLOR_FormatYUV420Planar = 19,
    OMX_COLOR_FormatYUV420SemiPlanar = 21,
    OMX_COLOR_FormatYCbYCr = 25,
    OMX_QCOM_COLOR_FormatYUV420PackedSemiPlanar64x32Tile2m8ka = 0x7FA30C03,
    OMX_QCOM_COLOR_FormatYUV420PackedSemiPlanar32m = 0x7FA30C04,
};

/// Values of kKeyVideoProfile and kKeyVideoLevel.
enum : int32_t {
    OMX_VIDEO_AVCProfileBaseline = 1,
    OMX_VIDEO_AVCLevel31 = 512,
    OMX_VIDEO_H263ProfileBaseline = 1,
    OMX_VIDEO_H263Level40 = 8,
    OMX_VIDEO_MPEG4ProfileSimple = 1,
    OMX_VIDEO_MPEG4Level3 = 16,
};

/// Values of kKeyAudioPCMFormat.
enum : int32_t {
    AUDIO_FORMAT_PCM_16_BIT = 1,
    AUDIO_FORMAT_PCM_8_BIT = 2,
};

}  // namespace android
