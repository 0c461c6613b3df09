#pragma once

#include <deque>

#include "media/decoders/decoder.h"

namespace nuvorel::host {

/// Delivers interleaved 16-bit PCM at the stream's own rate. A seek lands on the very sample.
///
/// Readers keep time by counting samples, so a late start and the gaps within the track are delivered as silence.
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
    size_t sizeOf(int64_t samples) const { return static_cast<size_t>(samples) * channels_ * sizeof(int16_t); }
    status_t decodeUpToSeekTime();
    int64_t samplesMissingBeforeFrame() const;
    MediaBufferPtr makeSilence(int64_t samples);
    MediaBufferPtr takeFrame();
    MediaBufferPtr convert(AVFrame& frame);

    sp<MetaData> inputFormat_;
    std::unique_ptr<SwrContext, FreeWith<swr_free>> converter_;
    std::deque<Packet> amrFrames_;  ///< Of the current sample, and not yet given to the codec.
    Frame frame_;                   ///< Decoded and not yet delivered; its pts is set.
    int64_t seekTime_ = 0;          ///< What comes before it is not delivered; 0 for nothing.
    int64_t nextTime_ = 0;          ///< For a frame that has no time of its own.
    int sampleRate_ = 0;            ///< This and the next: as the output's format tells them.
    int channels_ = 0;
    int64_t position_ = 0;      ///< In samples: where a reader is who has counted from the last seek.
    bool fillsAnyGap_ = false;  ///< After a seek or a silent buffer: even one as short as jitter.
};

}  // namespace nuvorel::host
