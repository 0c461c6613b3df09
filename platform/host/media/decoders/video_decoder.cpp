#include "media/decoders/video_decoder.h"

#include "media/coded_stream.h"

namespace nuvorel::host {

sp<MediaSource> VideoDecoder::create(const sp<MetaData>& format, const sp<MediaSource>& source) {
    const int width = format->int32Or(kKeyWidth, 0);
    const int height = format->int32Or(kKeyHeight, 0);
    if (av_image_check_size(width, height, 0, nullptr) < 0) return nullptr;
    CodecContext codec = openDecoder(*format);
    return codec ? new VideoDecoder(source, std::move(codec), width, height) : nullptr;
}

VideoDecoder::VideoDecoder(sp<MediaSource> source, CodecContext codec, int width, int height)
    : Decoder(std::move(source), std::move(codec)), converter_(width, height) {
    // The rate, the rotation and the duration are the track's to tell.
    outputFormat_ = new MetaData;
    MetaData& format = *outputFormat_;
    format.setCString(kKeyMIMEType, MEDIA_MIMETYPE_VIDEO_RAW);
    format.setInt32(kKeyColorFormat, OMX_COLOR_FormatYUV420SemiPlanar);
    format.setInt32(kKeyWidth, converter_.paddedWidth());
    format.setInt32(kKeyStride, converter_.paddedWidth());
    format.setInt32(kKeyHeight, converter_.paddedHeight());
    format.setInt32(kKeySliceHeight, converter_.paddedHeight());
    format.setRect(kKeyCropRect, 0, 0, width - 1, height - 1);
}

MediaSource::ReadOptions VideoDecoder::prepareSeek(int64_t time, ReadOptions::SeekMode mode) {
    avcodec_flush_buffers(codec_.get());
    awaitingSync_ = true;
    ReadOptions options;
    options.setSeekTo(time, mode);
    return options;
}

void VideoDecoder::submit(const AVPacket& packet) {
    if (std::exchange(awaitingSync_, false)) {
        syncTime_ = packet.pts;
        nextTime_ = std::max({packet.pts, packet.dts, int64_t{0}});
    }
    Decoder::submit(packet);
}

status_t VideoDecoder::produce(MediaBufferPtr& output) {
    const Frame frame(av_frame_alloc());
    if (!frame) return UNKNOWN_ERROR;
    int64_t time = 0;
    do {
        if (const status_t status = decode(*frame); status != OK) return status;
        time = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : nextTime_;
        nextTime_ = boundedTime(time + frame->pkt_duration);
        // What an open group shows before its sync frame refers to pictures that the seek has passed over.
    } while (time < syncTime_ && frame->key_frame == 0);
    syncTime_ = AV_NOPTS_VALUE;

    output = lender_.lend(converter_.frameSize());
    if (!output || !converter_.convert(*frame, output->range().data())) return UNKNOWN_ERROR;
    output->meta_data()->setInt64(kKeyTime, std::max<int64_t>(time, 0));
    return OK;
}

}  // namespace nuvorel::host
