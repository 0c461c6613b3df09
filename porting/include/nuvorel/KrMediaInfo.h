// The records and numbers that describe media files and their streams.
#pragma once

#include <cstdint>

/// The number in every `codecType`.
enum KrCodecType : uint32_t {
    KR_VIDEO_CODEC_MPEG4 = 1,
    KR_VIDEO_CODEC_H263 = 2,
    KR_VIDEO_CODEC_H264 = 3,
    KR_VIDEO_CODEC_RAW = 4,
    KR_VIDEO_CODEC_WMV = 5,
    KR_VIDEO_CODEC_WMV1 = 6,
    KR_VIDEO_CODEC_WMV2 = 7,
    KR_VIDEO_CODEC_WMV3 = 8,
    KR_VIDEO_CODEC_WVC1 = 9,
    KR_VIDEO_CODEC_MP43 = 10,
    KR_AUDIO_CODEC_AC3 = 11,
    KR_AUDIO_CODEC_RAW = 12,
    KR_AUDIO_CODEC_WMA = 13,
    KR_VIDEO_CODEC_VP8 = 15,
    KR_AUDIO_CODEC_AAC = 16,
    KR_AUDIO_CODEC_AMR_NB = 17,
    KR_AUDIO_CODEC_AMR_WB = 18,
    KR_AUDIO_CODEC_MP3 = 19,
    KR_AUDIO_CODEC_VORBIS = 20,
    KR_VIDEO_CODEC_INVALID = 21,  ///< No video, or none that the engine plays.
    KR_AUDIO_CODEC_INVALID = 22,  ///< No audio, or none that the engine plays.
};

/// The kind of a file, going by its name's extension.
enum krFileType : uint32_t {
    KR_FILE_UNKNOWN = 0,
    KR_FILE_3GP = 1,  ///< The whole 3GP and MP4 family.
    KR_FILE_AVI = 2,
    KR_FILE_MKV = 3,
    KR_FILE_WMV = 4,
    KR_FILE_OGG = 5,
    KR_FILE_FLV = 6,
    KR_FILE_ASF = 7,
    KR_FILE_DIVX = 8,
    KR_FILE_WEBM = 9,
    KR_FILE_M4V = 10,
    KR_FILE_MP3 = 13,
    KR_FILE_AAC = 14,
    KR_FILE_WAV = 15,
    KR_FILE_JPG = 16,
    KR_FILE_PNG = 17,
    KR_FILE_BMP = 18,
};

/// Values of KrVideoMediaInfo::colorFormat. All but the first are YUV 4:2:0.
enum KrColorFormat : uint32_t {
    KR_COLOR_OTHER = 0,
    KR_COLOR_PLANAR = 1,
    KR_COLOR_SEMI_PLANAR = 2,
    KR_COLOR_TILED = 3,  ///< The platform's packed or tiled semi-planar layouts.
};

/// Values of KrAudioMediaInfo::pcmFormat.
enum KrPcmFormat : uint32_t {
    KR_PCM_8_BIT = 0,
    KR_PCM_16_BIT = 1,
};

/// The visible part of a frame. The coordinates are inclusive.
struct KrCropInfo {
    uint32_t cropLeft;
    uint32_t cropTop;
    uint32_t cropRight;
    uint32_t cropBottom;
    uint32_t mCropWidth;
    uint32_t mCropHeight;
};

struct KrVideoMediaInfo {
    uint32_t codecType;   ///< A KrCodecType.
    uint32_t inputWidth;  ///< Of the frame buffers, which may be padded.
    uint32_t inputHeight;
    uint32_t duration;          ///< Milliseconds.
    uint32_t frameRate;         ///< Frames per second.
    uint32_t bitrate;           ///< In units of 1024 bits per second.
    uint32_t videoOrientation;  ///< Clockwise: 0, 90, 180 or 270 degrees.
    KrCropInfo cropInfo;
    uint32_t colorFormat;  ///< A KrColorFormat.
    uint32_t reserved1;
    uint32_t iFrameInterval;  ///< Seconds between an encoder's sync frames.
    void* codecspecifiInfo;   ///< The decoder configuration; it belongs to whoever filled the record.
    uint32_t codecspecifiInfoSize;
    uint32_t reserved2;
};

struct KrAudioMediaInfo {
    uint32_t codecType;  ///< A KrCodecType.
    uint32_t channelCount;
    uint32_t samplingFreq;  ///< Hertz.
    uint32_t duration;      ///< Milliseconds.
    uint32_t scaleTime;     ///< The stream's time scale; its sampling frequency when it has none.
    uint32_t reserved;
    uint32_t pcmFormat;      ///< A KrPcmFormat.
    void* codecspecifiInfo;  ///< The decoder configuration; it belongs to whoever filled the record.
    uint32_t codecspecifiInfoSize;
    uint32_t bitrate;  ///< In units of 1024 bits per second.
};

/// What a probe finds out about a file.
struct KrMediaInfo {
    KrVideoMediaInfo video;
    KrAudioMediaInfo audio;
};

/// No track has anything to tell about a still picture.
struct KrImageMediaInfo {};
