#pragma once

#include <deque>

#include "media/decoders/decoder.h"

namespace nuvorel::host {

/// Delivers interleaved 16-bit PCM at the stream's own rate. A seek lands on the very sample.
class AudioDecoder final : public Decoder {
public:
    /// @return null when the format's stream cannot be decoded.
    static sp<MediaSource> create(const sp<MetaData>& format, const sp<MediaSource>& source);

private:
    AudioDecoder(sp<MetaData> inputFormat, sp<MediaSource> source, CodecContext codec);

    ReadOptions prepareSeek(int64_t time, ReadOptions::SeekMode mode) override;
    status_t produce(MediaBufferPtr& output) override;
    void submit(const AVPacket& packet, int64_t time) override;
    int receive(AVFrame& frame) override;

    void describeOutput(int sampleRate, int channels);
    status_t decodeUpToSeekTime();
    MediaBufferPtr convert(AVFrame& frame);

    sp<MetaData> inputFormat_;
    std::unique_ptr<SwrContext, FreeWith<swr_free>> converter_;
    std::deque<Packet> amrFrames_;  ///< Of the current sample, and not yet given to the codec.
    Frame frame_;                   ///< Decoded and not yet delivered; its pts is set.
    int64_t seekTime_ = 0;          ///< What comes before it is not delivered; 0 for nothing.
    int64_t nextTime_ = 0;          ///< For a frame that has no time of its own.
};

}  // namespace nuvorel::host
