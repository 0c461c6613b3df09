/*
 * Builds the platform formats of an MP4 file's video and audio track from the engine's media info.
 * The codec type first picks the constants for the track; a format builder then takes them
 * together with the info and yields the finished format. Video may get its frame size rounded up,
 * with the true size kept as a crop. Codec configuration bytes are attached only in
 * KR_EXPORT_ENCODED mode.
 */
#include "tracks/encoding/writer_formats.h"

#include "nuvorel/platform/media/MediaDefs.h"
#include "services/arithmetic.h"
#include "services/log.h"
#include "tracks/encoding/encoder_formats.h"

namespace nuvorel {

using namespace android;

namespace {

constexpr uint32_t kSyncInterval = 1;
constexpr uint32_t kMacroblock = 16;
constexpr uint32_t kPaddingStep = 32;

struct VideoCodec {
    const char* mimeType;
    uint32_t configurationKey;
    uint32_t profile;
    uint32_t level;
};

VideoCodec videoCodecOf(const KrVideoMediaInfo& info) {
    switch (info.codecType) {
        case KR_VIDEO_CODEC_H264:
            return {MEDIA_MIMETYPE_VIDEO_AVC, kKeyAVCC, OMX_VIDEO_AVCProfileBaseline, OMX_VIDEO_AVCLevel31};
        case KR_VIDEO_CODEC_MPEG4:
            LOG_VERBOSE("KrMP4Writter::init() MP4 case and size is %d", info.codecspecifiInfoSize);
            return {MEDIA_MIMETYPE_VIDEO_MPEG4, kKeyESDS, OMX_VIDEO_MPEG4ProfileSimple, OMX_VIDEO_MPEG4Level3};
        case KR_VIDEO_CODEC_H263:
            LOG_VERBOSE("KrMP4Writter::init() H263 case and size is %d", info.codecspecifiInfoSize);
            return {MEDIA_MIMETYPE_VIDEO_H263, kKeyD263, OMX_VIDEO_H263ProfileBaseline, OMX_VIDEO_H263Level40};
        default:
            LOG_VERBOSE("KrMP4Writter::init(): other than H264, MP4, H263 is not handled");
            return {"", kKeyESDS, 0, 0};
    }
}

}  // namespace

sp<MetaData> writerVideoFormat(const char* path, KrVideoMediaInfo info, enumExportMode mode) {
    const VideoCodec codec = videoCodecOf(info);
    const uint32_t width = info.inputWidth;
    const uint32_t height = info.inputHeight;
    // The height alone decides about padding. It is tested against 16 but rounded up to 32:
    // 1920x1080 becomes 1920x1088, since 1080 % 16 is 8 while 1920 is a multiple of 16, and
    // 1280x720 stays as it is.
    const bool padded = height % kMacroblock != 0;
    if (padded) {
        info.inputHeight = alignUp(height, kPaddingStep);
        if (width % kMacroblock != 0) info.inputWidth = alignUp(width, kPaddingStep);
    }

    // `info` is a copy, so the rounding does not reach the caller. It has to come before this
    // call, which takes the size from `info`; `width` and `height` still hold the true size for
    // the crop.
    FormatBuilder format = videoFormat(codec.mimeType, info, kSyncInterval);
    if (padded) format.crop(width, height);
    if (mode == KR_EXPORT_ENCODED) {
        format.data(codec.configurationKey, info.codecspecifiInfo, info.codecspecifiInfoSize);
    }
    return format.number(kKeyVideoProfile, codec.profile)
        .number(kKeyVideoLevel, codec.level)
        .number(kKeyRotation, info.videoOrientation)
        .text(kKeyTitle, path)
        .text(kKeyArtist, path)
        .text(kKeyAlbum, path)
        .build();
}

sp<MetaData> writerAudioFormat(const KrAudioMediaInfo& info, enumExportMode mode) {
    const char* mimeType = audioEncoderMimeType(info.codecType);
    if (mimeType != nullptr) {
        LOG_VERBOSE("KrMP4Writter::init() Audio encoder %s", info.codecType == KR_AUDIO_CODEC_AAC ? "AAC" : "AMR");
    }
    // A codec without an encoder MIME type gives null, which is replaced by an empty string before
    // the builder sees it.
    FormatBuilder format = audioFormat(mimeType != nullptr ? mimeType : "", info, info.bitrate);
    if (mode == KR_EXPORT_ENCODED) format.data(kKeyESDS, info.codecspecifiInfo, info.codecspecifiInfoSize);
    return format.number(kKeyAudioPCMFormat, AUDIO_FORMAT_PCM_16_BIT).build();
}

}  // namespace nuvorel
