#pragma once

#include <utility>

#include "media/buffer_lender.h"
#include "media/libav.h"

namespace nuvorel::host {

/// What the video and the audio decoder share: feeding a codec from a source until it gives a frame.
class Decoder : public MediaSource {
public:
    status_t start(MetaData* parameters) final;
    status_t stop() final;
    sp<MetaData> getFormat() final { return outputFormat_; }
    status_t read(MediaBuffer** buffer, const ReadOptions* options) final;

protected:
    Decoder(sp<MediaSource> source, CodecContext codec);
    ~Decoder() override;

    /// Prepares the codec for a jump to `time`. @return what to ask of the source.
    virtual ReadOptions prepareSeek(int64_t time, ReadOptions::SeekMode mode) = 0;

    /// Makes the next buffer of the frames that `decode` gives.
    virtual status_t produce(MediaBufferPtr& output) = 0;

    /// Passes the sample shown at `time` on to the codec, which has room for it. One that the codec rejects is lost.
    virtual void submit(const AVPacket& packet, int64_t time);

    /// Takes a frame from the codec. @return as avcodec_receive_frame.
    virtual int receive(AVFrame& frame);

    /// Decodes the next frame. When the source ends or fails, the frames that the codec still holds come first.
    status_t decode(AVFrame& frame);

    /// Has the next read of the source seek to `time`, for a codec that starts afresh.
    void seekSource(int64_t time);

    /// Whether decoding goes on past a sample that the source cannot read or the codec cannot decode. Else the source's
    /// failure ends the stream.
    virtual bool passesOverLosses() const { return false; }
    /// @return whether a sample was lost so since the last call or seek.
    bool takeLoss() { return std::exchange(lost_, false); }
    /// Counts a sample that the codec rejected.
    void noteLoss() { lost_ = true; }

    CodecContext codec_;
    sp<MetaData> outputFormat_;
    MediaBufferLender lender_;

private:
    void feed();

    sp<MediaSource> source_;
    ReadOptions sourceOptions_;
    status_t sourceStatus_ = OK;
    bool started_ = false;
    bool lost_ = false;
};

}  // namespace nuvorel::host
