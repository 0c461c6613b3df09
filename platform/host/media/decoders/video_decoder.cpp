#include "media/decoders/video_decoder.h"

#include "media/coded_stream.h"

namespace nuvorel::host {

sp<MediaSource> VideoDecoder::create(const sp<MetaData>& format, const sp<MediaSource>& source) {
    const int width = format->int32Or(kKeyWidth, 0);
    const int height = format->int32Or(kKeyHeight, 0);
    if (av_image_check_size(width, height, 0, nullptr) < 0) return nullptr;
    CodecContext codec = openDecoder(*format);
    return codec ? new VideoDecoder(format, source, std::move(codec), width, height) : nullptr;
}

VideoDecoder::VideoDecoder(sp<MetaData> inputFormat, sp<MediaSource> source, CodecContext codec, int width, int height)
    : Decoder(std::move(source), std::move(codec)),
      inputFormat_(std::move(inputFormat)),
      converter_(width, height),
      frameThreads_(codec_->active_thread_type == FF_THREAD_FRAME ? codec_->thread_count : 1) {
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
    // As many reads as chooseThreads takes for a reader that goes on, so that one who samples a clip is served as
    // before.
    readAhead("nv-video-ahead", 2 * frameThreads_);
}

MediaSource::ReadOptions VideoDecoder::prepareSeek(int64_t time, ReadOptions::SeekMode mode) {
    chooseThreads();
    avcodec_flush_buffers(codec_.get());
    // Left to judge which pictures after an open group's sync frame are whole, H.264 withholds some that are.
    codec_->flags |= AV_CODEC_FLAG_OUTPUT_CORRUPT;
    awaitingSyncSample_ = awaitingSyncFrame_ = true;
    ReadOptions options;
    options.setSeekTo(time, mode);
    return options;
}

// After a seek, frame threads hand out nothing until each holds a picture, and what they decoded beyond the last
// picture read is lost at the next seek: about a picture per thread. A reader that takes fewer than twice that many
// between its seeks, as one that samples a clip or fetches thumbnails does, would pay for half as many again as it
// reads, so it is served by slice threads until it reads on for longer. The first seek says nothing of that: an export
// seeks once.
void VideoDecoder::chooseThreads() {
    const int frames = std::exchange(framesSinceSeek_, 0);
    if (!std::exchange(seekedBefore_, true) || frameThreads_ <= 1) return;
    const DecoderThreads wanted = frames < 2 * frameThreads_ ? DecoderThreads::kSlices : DecoderThreads::kFrames;
    if (wanted == threads_) return;
    if (CodecContext fresh = openDecoder(*inputFormat_, wanted)) {
        codec_ = std::move(fresh);
        threads_ = wanted;
    }
}

void VideoDecoder::submit(const AVPacket& packet, int64_t time) {
    if (std::exchange(awaitingSyncSample_, false)) {
        syncTime_ = packet.pts;
        nextTime_ = boundedTime(time);
    }
    Decoder::submit(packet, time);
}

// What an open group shows before its sync frame refers to pictures that the seek has passed over.
bool VideoDecoder::precedesSyncFrame(const AVFrame& frame, int64_t time) const {
    if (frame.key_frame != 0) return false;
    return syncTime_ != AV_NOPTS_VALUE ? time < syncTime_ : (frame.flags & AV_FRAME_FLAG_CORRUPT) != 0;
}

status_t VideoDecoder::produce(MediaBufferPtr& output) {
    const Frame frame(av_frame_alloc());
    if (!frame) return UNKNOWN_ERROR;
    int64_t time = 0;
    do {
        if (const status_t status = decode(*frame); status != OK) return status;
        time = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : nextTime_;
        nextTime_ = boundedTime(time + frame->pkt_duration);
    } while (awaitingSyncFrame_ && precedesSyncFrame(*frame, time));
    awaitingSyncFrame_ = false;
    ++framesSinceSeek_;

    if (!output) output = lender_.lend(converter_.frameSize());
    if (!output || !converter_.convert(*frame, output->range().data())) return UNKNOWN_ERROR;
    output->meta_data()->setInt64(kKeyTime, std::max<int64_t>(time, 0));
    return OK;
}

}  // namespace nuvorel::host
