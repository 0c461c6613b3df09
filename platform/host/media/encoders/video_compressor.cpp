/*
 * Turns raw 4:2:0 pictures into H.264, H.263 or MPEG-4 packets through libavcodec. The factory
 * checks the format, sets up and opens the codec, and only then builds the compressor, so an
 * instance always has an open codec. Each input's time goes into a queue, its buffer is wrapped as
 * a frame without a copy, converted if the codec wants separate chroma planes, and sent. Packets
 * that come back take their times from the front of that queue, which holds only because no B
 * pictures are made.
 */
#include "media/encoders/video_compressor.h"

#include <tuple>

#include "media/h264_units.h"

namespace nuvorel::host {
namespace {

// The sync frames are forced from outside, because x264's own interval would show in the parameter sets, and those
// must be the same for every encoder of one size and rate.
constexpr char kX264Settings[] = "keyint=infinite:scenecut=0:stitchable=1:slices=1:sliced-threads=0";

/// The longest that libavcodec's H.263 and MPEG-4 encoders accept.
constexpr int kLongestGroup = 600;

// Rows of luma and of interleaved chroma share the stride; chromaOffset counts bytes from the
// start of the buffer.
struct PlaneLayout {
    size_t stride;
    size_t chromaOffset;
    bool aligned;  ///< Then the chroma is interleaved, whatever the colour format.
};

constexpr size_t alignUp(size_t value, size_t step) {
    return (value + step - 1) / step * step;
}

/// The format does not say whether the planes are aligned as some chips want them; the buffer's length does.
PlaneLayout layoutOf(size_t length, size_t width, size_t height) {
    // For 1280x720 the stride stays 1280, the chroma begins at 1280 * 736 = 942080 and the aligned
    // length is 1417216. A plain buffer of that size has 1382400 bytes, so the two lengths differ.
    const size_t stride = alignUp(width, 128);
    const size_t chromaOffset = stride * alignUp(height, 32);
    const size_t alignedLength = alignUp(chromaOffset + stride * alignUp(height / 2, 16), 4096) + 4096;
    return length == alignedLength ? PlaneLayout{stride, chromaOffset, true}
                                   : PlaneLayout{width, width * height, false};
}

bool hasPlanarInput(const MetaData& format) {
    return format.int32Or(kKeyColorFormat, 0) == OMX_COLOR_FormatYUV420Planar;
}

bool configureX264(AVCodecContext& codec, const MetaData& format) {
    if (!hasPlanarInput(format)) codec.pix_fmt = AV_PIX_FMT_NV12;
    codec.thread_type = FF_THREAD_FRAME;
    return av_opt_set(codec.priv_data, "preset", "veryfast", 0) >= 0 &&
           av_opt_set(codec.priv_data, "profile", "baseline", 0) >= 0 &&
           av_opt_set(codec.priv_data, "forced-idr", "1", 0) >= 0 &&
           av_opt_set(codec.priv_data, "x264-params", kX264Settings, 0) >= 0;
}

// Reads bit_rate, so the caller must have set that first. The threshold keeps scene changes from
// adding sync frames between the forced ones.
bool configureH263OrMpeg4(AVCodecContext& codec) {
    codec.gop_size = kLongestGroup;
    codec.bit_rate_tolerance = std::max(codec.bit_rate_tolerance, static_cast<int>(codec.bit_rate));
    return av_opt_set_int(codec.priv_data, "sc_threshold", INT_MAX, 0) >= 0;
}

// Splits the interleaved chroma, Cb before Cr in each pair, into two planes of its own memory. The
// source is left as it was.
Frame toPlanar(const AVFrame& nv12) {
    Frame planar(av_frame_alloc());
    if (!planar) return nullptr;
    planar->format = AV_PIX_FMT_YUV420P;
    planar->width = nv12.width;
    planar->height = nv12.height;
    if (av_frame_get_buffer(planar.get(), 0) < 0) return nullptr;
    av_image_copy_plane(planar->data[0], planar->linesize[0], nv12.data[0], nv12.linesize[0], nv12.width, nv12.height);
    const ptrdiff_t columns = nv12.width / 2;
    for (ptrdiff_t y = 0; y < nv12.height / 2; ++y) {
        const uint8_t* pairs = nv12.data[1] + y * nv12.linesize[1];
        uint8_t* cb = planar->data[1] + y * planar->linesize[1];
        uint8_t* cr = planar->data[2] + y * planar->linesize[2];
        for (ptrdiff_t x = 0; x < columns; ++x) {
            cb[x] = pairs[2 * x];
            cr[x] = pairs[2 * x + 1];
        }
    }
    return planar;
}

// Runs when libavcodec drops its last reference to the data, which may be well after compress has
// returned.
void releaseInput(void* buffer, uint8_t*) {
    static_cast<MediaBuffer*>(buffer)->release();
}

}  // namespace

std::unique_ptr<Compressor> VideoCompressor::create(AVCodecID id, const MetaData& format) {
    const auto [width, height] = bufferSizeOf(format);
    const int frameRate = format.int32Or(kKeyFrameRate, 0);
    // Both sides must be even because the chroma planes have half the width and half the height.
    // The frame rate becomes the denominator of the time base, so zero is refused too.
    if (av_image_check_size(width, height, 0, nullptr) < 0 || width % 2 != 0 || height % 2 != 0 || frameRate <= 0) {
        return nullptr;
    }
    // libx264 is asked for by name because configureX264 sets that encoder's private options.
    const AVCodec* encoder =
        id == AV_CODEC_ID_H264 ? avcodec_find_encoder_by_name("libx264") : avcodec_find_encoder(id);
    CodecContext codec(encoder != nullptr ? avcodec_alloc_context3(encoder) : nullptr);
    if (!codec) return nullptr;

    const PictureSize visible = visibleSizeOf(format);
    codec->width = visible.width;
    codec->height = visible.height;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = {1, frameRate};
    codec->framerate = {frameRate, 1};
    codec->max_b_frames = 0;
    // x264's own choice is half as many again, at 16 MB each for 1080p, to fill gaps that the decoder beside it fills.
    codec->thread_count = av_cpu_count();
    if (const int bitRate = format.int32Or(kKeyBitRate, 0); bitRate > 0) codec->bit_rate = bitRate;
    // Puts the headers into extradata, where writeConfiguration finds them, instead of into the
    // packets.
    if (id != AV_CODEC_ID_H263) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const bool configured = id == AV_CODEC_ID_H264 ? configureX264(*codec, format) : configureH263OrMpeg4(*codec);
    if (!configured || openCodec(*codec, encoder, "nv-video-codec") < 0) return nullptr;
    return std::unique_ptr<Compressor>(new VideoCompressor(std::move(codec), format));
}

VideoCompressor::VideoCompressor(CodecContext codec, const MetaData& format)
    : codec_(std::move(codec)),
      bufferSize_(bufferSizeOf(format)),
      planarInput_(hasPlanarInput(format)),
      syncInterval_(std::max<int64_t>(int64_t{format.int32Or(kKeyIFramesInterval, 1)} * codec_->framerate.num, 1)) {}

bool VideoCompressor::writeConfiguration(EncoderOutput& output) {
    const ByteView header(codec_->extradata, codec_->extradata_size);
    if (codec_->codec_id == AV_CODEC_ID_H264) {
        return output.add(h264::keepUnits(header, h264::isParameterSet), 0, {{kKeyIsCodecConfig, 1}});
    }
    return header.empty() || output.add(header, 0, {{kKeyIsCodecConfig, 1}});
}

bool VideoCompressor::compress(MediaBufferPtr input, EncoderOutput& output) {
    times_.push_back(input->meta_data()->int64Or(kKeyTime, 0));
    Frame frame = wrap(std::move(input));
    if (frame && frame->format != codec_->pix_fmt) frame = toPlanar(*frame);
    if (!frame) return false;
    // With an interval of 1 second at 30 frames per second, frames 0, 30 and 60 are forced. The
    // constructor keeps the interval at 1 or more, so the remainder is defined and an interval of
    // 0 makes every frame a sync frame.
    frame->pict_type = frameCount_ % syncInterval_ == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    frame->pts = frameCount_++;
    return encode(frame.get(), output);
}

// libavcodec copies a frame that it cannot hold a reference to, so the frame takes the buffer over.
Frame VideoCompressor::wrap(MediaBufferPtr input) const {
    const std::span<uint8_t> bytes = input->range();
    const size_t width = bufferSize_.width;
    const size_t height = bufferSize_.height;
    Frame frame(av_frame_alloc());
    if (!frame || bytes.size() < width * height * 3 / 2) return nullptr;
    frame->buf[0] = av_buffer_create(bytes.data(), bytes.size(), releaseInput, input.get(), AV_BUFFER_FLAG_READONLY);
    if (frame->buf[0] == nullptr) return nullptr;
    // The frame's reference now owns the buffer. Giving it up any earlier would leak it if
    // av_buffer_create failed; keeping it would release it twice.
    std::ignore = input.release();

    const PlaneLayout layout = layoutOf(bytes.size(), width, height);
    frame->width = codec_->width;
    frame->height = codec_->height;
    frame->format = AV_PIX_FMT_NV12;
    frame->data[0] = bytes.data();
    frame->data[1] = bytes.data() + layout.chromaOffset;
    frame->linesize[0] = frame->linesize[1] = static_cast<int>(layout.stride);
    // Separate planes follow each other without gaps: at 1280x720, Cb begins at 921600 and Cr
    // 230400 bytes later, with rows of 640.
    if (planarInput_ && !layout.aligned) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->data[2] = frame->data[1] + width * height / 4;
        frame->linesize[1] = frame->linesize[2] = static_cast<int>(width / 2);
    }
    return frame;
}

bool VideoCompressor::encode(const AVFrame* frame, EncoderOutput& output) {
    return encodeFrame(*codec_, frame, [&](const AVPacket& packet) {
        // The codec may hold several frames before its first packet, so the time taken here is
        // often that of an earlier input.
        if (times_.empty()) return false;
        const int64_t time = times_.front();
        times_.pop_front();
        if (codec_->codec_id != AV_CODEC_ID_H264) return output.add(bytesOf(packet), time);
        return output.add(h264::keepUnits(bytesOf(packet), h264::isSlice), time);
    });
}

}  // namespace nuvorel::host
