/*
 * Turns a codec request into a source that encodes or decodes, chosen by the codec id that the
 * format yields. Encoding picks a compressor by exact id and wraps it in an `Encoder`; decoding
 * looks only at whether the id is video or audio and leaves the rest to the decoder classes.
 */
#include "media/decoders/audio_decoder.h"
#include "media/decoders/video_decoder.h"
#include "media/encoders/audio_compressor.h"
#include "media/encoders/video_compressor.h"
#include "media/stream_types.h"
#include "nuvorel/host/media.h"

namespace nuvorel::host {
namespace {

std::unique_ptr<Compressor> makeCompressor(AVCodecID codec, const MetaData& format) {
    switch (codec) {
        case AV_CODEC_ID_H264:
        case AV_CODEC_ID_H263:
        case AV_CODEC_ID_MPEG4: return VideoCompressor::create(codec, format);
        case AV_CODEC_ID_AAC: return makeAacCompressor(format);
        case AV_CODEC_ID_AMR_NB: return makeAmrCompressor(format);
        default: return nullptr;
    }
}

}  // namespace

sp<MediaSource> makeCodec(const CodecRequest& request) {
    silenceLibav();
    const AVCodecID codec = codecOf(*request.format);
    if (request.encoder) {
        auto compressor = makeCompressor(codec, *request.format);
        // An id without a compressor ends here as null, so no `Encoder` is built around nothing.
        return compressor ? new Encoder(request.format, request.source, std::move(compressor)) : nullptr;
    }
    // An id that libavcodec does not know has the unknown type and falls to the default.
    switch (avcodec_get_type(codec)) {
        case AVMEDIA_TYPE_VIDEO: return VideoDecoder::create(request.format, request.source);
        case AVMEDIA_TYPE_AUDIO: return AudioDecoder::create(request.format, request.source);
        default: return nullptr;
    }
}

}  // namespace nuvorel::host
