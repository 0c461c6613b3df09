/*
 * Turns the engine's media descriptions into platform formats. Each function returns an unfinished
 * builder, so that the caller can add keys for its codec before build().
 */
#include "tracks/encoding/encoder_formats.h"

#include <algorithm>

#include "nuvorel/platform/media/MediaDefs.h"

namespace nuvorel {

using namespace android;

namespace {

// The product is formed in 64 bits and capped, because the format stores a signed 32-bit number.
// 2000 gives 2048000, while 2097152 would give 2147483648 and is held at 2147483647.
uint32_t toBitsPerSecond(uint32_t kilobits) {
    return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{kilobits} * 1024, INT32_MAX));
}

}  // namespace

// Stride equals width and slice height equals height, which declares the input as packed.
// KrEncoderVideoSource sizes its frames from the stride and height set here.
FormatBuilder videoFormat(const char* mimeType, const KrVideoMediaInfo& info, uint32_t syncInterval) {
    return FormatBuilder()
        .text(kKeyMIMEType, mimeType)
        .number(kKeyWidth, info.inputWidth)
        .number(kKeyStride, info.inputWidth)
        .number(kKeyHeight, info.inputHeight)
        .number(kKeySliceHeight, info.inputHeight)
        .number(kKeyFrameRate, info.frameRate)
        .number(kKeyIFramesInterval, syncInterval)
        .number(kKeyColorFormat, OMX_COLOR_FormatYUV420SemiPlanar)
        .number(kKeyBitRate, toBitsPerSecond(info.bitrate));
}

FormatBuilder audioFormat(const char* mimeType, const KrAudioMediaInfo& info, uint32_t kilobits) {
    return FormatBuilder()
        .text(kKeyMIMEType, mimeType)
        .number(kKeyChannelCount, info.channelCount)
        .number(kKeySampleRate, info.samplingFreq)
        .number(kKeyBitRate, toBitsPerSecond(kilobits));
}

const char* audioEncoderMimeType(uint32_t codecType) {
    if (codecType == KR_AUDIO_CODEC_AAC) return MEDIA_MIMETYPE_AUDIO_AAC;
    return codecType == KR_AUDIO_CODEC_AMR_NB ? MEDIA_MIMETYPE_AUDIO_AMR_NB : nullptr;
}

}  // namespace nuvorel
