/*
 * Translates the platform's stream formats into the engine's media info. The MIME type is the key
 * to the codec table, and the remaining fields are read with a default for what is absent. Nothing
 * here changes a format or keeps a pointer to one, so the functions can be called in any order.
 */
#include "tracks/stream_format.h"

#include <algorithm>
#include <string_view>

#include "nuvorel/platform/media/MediaDefs.h"
#include "nuvorel/wys_util.h"
#include "services/text.h"

using namespace android;

namespace nuvorel {
namespace {

// Searched from top to bottom by MIME type, for video and audio alike. The third column repeats
// the constant's name as text for the log.
constexpr Codec kCodecs[] = {
    {KR_VIDEO_CODEC_H264, MEDIA_MIMETYPE_VIDEO_AVC, "MEDIA_MIMETYPE_VIDEO_AVC"},
    {KR_VIDEO_CODEC_H263, MEDIA_MIMETYPE_VIDEO_H263, "MEDIA_MIMETYPE_VIDEO_H263"},
    {KR_VIDEO_CODEC_MPEG4, MEDIA_MIMETYPE_VIDEO_MPEG4, "MEDIA_MIMETYPE_VIDEO_MPEG4"},
    {KR_VIDEO_CODEC_MP43, MEDIA_MIMETYPE_VIDEO_MP43, "MEDIA_MIMETYPE_VIDEO_MP43"},
    {KR_VIDEO_CODEC_RAW, MEDIA_MIMETYPE_VIDEO_RAW, "MEDIA_MIMETYPE_VIDEO_RAW"},
    {KR_VIDEO_CODEC_WMV, MEDIA_MIMETYPE_VIDEO_WMV, "MEDIA_MIMETYPE_VIDEO_WMV"},
    {KR_VIDEO_CODEC_WMV1, MEDIA_MIMETYPE_VIDEO_WMV1, "MEDIA_MIMETYPE_VIDEO_WMV1"},
    {KR_VIDEO_CODEC_WMV2, MEDIA_MIMETYPE_VIDEO_WMV2, "MEDIA_MIMETYPE_VIDEO_WMV2"},
    {KR_VIDEO_CODEC_WMV3, MEDIA_MIMETYPE_VIDEO_WMV3, "MEDIA_MIMETYPE_VIDEO_WMV3"},
    {KR_VIDEO_CODEC_WVC1, MEDIA_MIMETYPE_VIDEO_WVC1, "MEDIA_MIMETYPE_VIDEO_WVC1"},
    {KR_VIDEO_CODEC_VP8, MEDIA_MIMETYPE_VIDEO_VP8, "MEDIA_MIMETYPE_VIDEO_VP8"},
    {KR_AUDIO_CODEC_AMR_NB, MEDIA_MIMETYPE_AUDIO_AMR_NB, "MEDIA_MIMETYPE_AUDIO_AMR_NB"},
    {KR_AUDIO_CODEC_AMR_WB, MEDIA_MIMETYPE_AUDIO_AMR_WB, "MEDIA_MIMETYPE_AUDIO_AMR_WB"},
    {KR_AUDIO_CODEC_AAC, MEDIA_MIMETYPE_AUDIO_AAC, "MEDIA_MIMETYPE_AUDIO_AAC"},
    {KR_AUDIO_CODEC_AC3, MEDIA_MIMETYPE_AUDIO_AC3, "MEDIA_MIMETYPE_AUDIO_AC3"},
    {KR_AUDIO_CODEC_MP3, MEDIA_MIMETYPE_AUDIO_MPEG, "MEDIA_MIMETYPE_AUDIO_MPEG"},
    {KR_AUDIO_CODEC_RAW, MEDIA_MIMETYPE_AUDIO_RAW, "MEDIA_MIMETYPE_AUDIO_RAW"},
    {KR_AUDIO_CODEC_WMA, MEDIA_MIMETYPE_AUDIO_WMA, "MEDIA_MIMETYPE_AUDIO_WMA"},
    {KR_AUDIO_CODEC_VORBIS, MEDIA_MIMETYPE_AUDIO_VORBIS, "MEDIA_MIMETYPE_AUDIO_VORBIS"},
};

}  // namespace

const char* mimeTypeOf(const MetaData& format) {
    return format.cStringOr(kKeyMIMEType, "");
}

bool isOfKind(const MetaData& format, StreamKind kind) {
    const std::string_view prefix = kind == StreamKind::kVideo ? "video/" : "audio/";
    // substr cuts at the text's end, so a short or empty MIME type gives a shorter view, which
    // std::equal then finds unequal.
    const std::string_view start = std::string_view(mimeTypeOf(format)).substr(0, prefix.size());
    // Only the found text is lowered, so the prefixes above must be in lower case: "Video/avc"
    // counts as video.
    return std::equal(prefix.begin(), prefix.end(), start.begin(), start.end(),
                      [](char wanted, char found) { return wanted == toLowerAscii(found); });
}

const Codec* findCodec(const MetaData& format) {
    for (const Codec& codec : kCodecs) {
        // A nonzero result means a match. The returned pointer refers to the static table and
        // stays valid.
        if (wy_stricmp(mimeTypeOf(format), codec.mimeType)) return &codec;
    }
    return nullptr;
}

bool takeIfPresent(const MetaData& format, uint32_t key, uint32_t& word) {
    int32_t value = 0;
    if (!format.findInt32(key, &value)) return false;
    // Reached only when the key exists, so `word` keeps the caller's default otherwise. A negative
    // value wraps: -1 becomes 4294967295.
    word = value;
    return true;
}

// The stream's kind is not checked: an audio format would get its audio codec type here, so
// callers test isOfKind if they need to be sure.
void describeVideo(const MetaData& format, KrVideoMediaInfo& info) {
    const Codec* codec = findCodec(format);
    info.codecType = codec != nullptr ? codec->type : KR_VIDEO_CODEC_INVALID;
    info.inputWidth = format.int32Or(kKeyWidth, 0);
    info.inputHeight = format.int32Or(kKeyHeight, 0);
    // The format counts in microseconds and fractions are dropped: 2500999 becomes 2500 ms.
    info.duration = toMilliseconds(format.int64Or(kKeyDuration, 0));
    info.frameRate = format.int32Or(kKeyFrameRate, 0);
    info.videoOrientation = format.int32Or(kKeyRotation, 0);
}

void describeAudio(const MetaData& format, KrAudioMediaInfo& info) {
    const Codec* codec = findCodec(format);
    info.codecType = codec != nullptr ? codec->type : KR_AUDIO_CODEC_INVALID;
    info.duration = toMilliseconds(format.int64Or(kKeyDuration, 0));
    info.samplingFreq = format.int32Or(kKeySampleRate, 0);
    info.channelCount = format.int32Or(kKeyChannelCount, 0);
    // Comes after `samplingFreq` is set, as that is the fallback.
    info.scaleTime = timeScaleOf(format, info.samplingFreq);
}

uint32_t timeScaleOf(const MetaData& format, uint32_t samplingFreq) {
    // A stored scale of 0 is treated like a missing one: at 44100 Hz both give 44100.
    const uint32_t timeScale = format.int32Or(kKeyTimeScale, 0);
    return timeScale != 0 ? timeScale : samplingFreq;
}

}  // namespace nuvorel
