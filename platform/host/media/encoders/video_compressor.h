#pragma once

#include <deque>

#include "media/encoders/encoder.h"
#include "media/picture_size.h"

namespace nuvorel::host {

/// H.264 baseline, H.263 or MPEG-4 as a phone's hardware gives them: one picture out for each one in, in the same
/// order and with the same time, sync frames at a fixed interval and, in H.264, nothing but one slice per picture.
class VideoCompressor final : public Compressor {
public:
    /// @return null when the codec cannot make the stream that `format` describes.
    static std::unique_ptr<Compressor> create(AVCodecID id, const MetaData& format);

    bool writeConfiguration(EncoderOutput& output) override;
    bool compress(MediaBufferPtr input, EncoderOutput& output) override;
    bool finish(EncoderOutput& output) override { return encode(nullptr, output); }

private:
    VideoCompressor(CodecContext codec, const MetaData& format);

    Frame wrap(MediaBufferPtr input) const;
    bool encode(const AVFrame* frame, EncoderOutput& output);

    CodecContext codec_;
    PictureSize bufferSize_;
    bool planarInput_;
    int64_t syncInterval_;  ///< In frames.
    int64_t frameCount_ = 0;
    std::deque<int64_t> times_;  ///< Of the frames within the codec, which is given a counter: times may repeat.
};

}  // namespace nuvorel::host
