/*
 * Translates between libavcodec's codec ids and MIME types with one table that is searched in both
 * directions. The two directions are not symmetrical: several codecs may share a type, and PCM and
 * codecs outside the table get a type that codecOf does not find there.
 */
#include "media/stream_types.h"

#include <strings.h>

namespace nuvorel::host {
namespace {

struct StreamType {
    AVCodecID codec;
    const char* mime;
};

// Order matters where a type occurs twice, as codecOf takes the first row:
// MEDIA_MIMETYPE_AUDIO_MPEG gives MP3, though MP2 and MP1 map to it too.
constexpr StreamType kStreamTypes[] = {
    {AV_CODEC_ID_H264, MEDIA_MIMETYPE_VIDEO_AVC},      {AV_CODEC_ID_MPEG4, MEDIA_MIMETYPE_VIDEO_MPEG4},
    {AV_CODEC_ID_H263, MEDIA_MIMETYPE_VIDEO_H263},     {AV_CODEC_ID_MSMPEG4V3, MEDIA_MIMETYPE_VIDEO_MP43},
    {AV_CODEC_ID_WMV1, MEDIA_MIMETYPE_VIDEO_WMV1},     {AV_CODEC_ID_WMV2, MEDIA_MIMETYPE_VIDEO_WMV2},
    {AV_CODEC_ID_WMV3, MEDIA_MIMETYPE_VIDEO_WMV3},     {AV_CODEC_ID_VC1, MEDIA_MIMETYPE_VIDEO_WVC1},
    {AV_CODEC_ID_VP8, MEDIA_MIMETYPE_VIDEO_VP8},       {AV_CODEC_ID_RAWVIDEO, MEDIA_MIMETYPE_VIDEO_RAW},
    {AV_CODEC_ID_AAC, MEDIA_MIMETYPE_AUDIO_AAC},       {AV_CODEC_ID_AC3, MEDIA_MIMETYPE_AUDIO_AC3},
    {AV_CODEC_ID_AMR_NB, MEDIA_MIMETYPE_AUDIO_AMR_NB}, {AV_CODEC_ID_AMR_WB, MEDIA_MIMETYPE_AUDIO_AMR_WB},
    {AV_CODEC_ID_MP3, MEDIA_MIMETYPE_AUDIO_MPEG},      {AV_CODEC_ID_MP2, MEDIA_MIMETYPE_AUDIO_MPEG},
    {AV_CODEC_ID_MP1, MEDIA_MIMETYPE_AUDIO_MPEG},      {AV_CODEC_ID_WMAV2, MEDIA_MIMETYPE_AUDIO_WMA},
    {AV_CODEC_ID_WMAV1, MEDIA_MIMETYPE_AUDIO_WMA},     {AV_CODEC_ID_VORBIS, MEDIA_MIMETYPE_AUDIO_VORBIS},
};

}  // namespace

bool isPcm(AVCodecID codec) {
    // This relies on libavcodec numbering its PCM codecs in one run that ends before the first
    // ADPCM codec.
    return codec >= AV_CODEC_ID_PCM_S16LE && codec < AV_CODEC_ID_ADPCM_IMA_QT;
}

std::string mimeTypeOf(const AVCodecParameters& stream) {
    if (isPcm(stream.codec_id)) return MEDIA_MIMETYPE_AUDIO_RAW;
    for (const StreamType& type : kStreamTypes) {
        if (type.codec == stream.codec_id) return type.mime;
    }
    // A video stream of VP9, for example, becomes "video/x-vp9". Whatever is not video is labelled
    // as audio.
    return std::string(stream.codec_type == AVMEDIA_TYPE_VIDEO ? "video/x-" : "audio/x-") +
           avcodec_get_name(stream.codec_id);
}

AVCodecID codecOf(const MetaData& format) {
    const char* mime = format.cStringOr(kKeyMIMEType, "");
    for (const StreamType& type : kStreamTypes) {
        if (strcasecmp(type.mime, mime) == 0) return type.codec;
    }
    return AV_CODEC_ID_NONE;
}

}  // namespace nuvorel::host
