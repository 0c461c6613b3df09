#pragma once

#include "media/coded_stream.h"
#include "media/decoders/decoder.h"
#include "media/decoders/nv12_converter.h"

namespace nuvorel::host {

/// Delivers packed NV12 in presentation order. Its format never changes: later sizes are scaled to the opening one.
class VideoDecoder final : public Decoder {
public:
    /// @return null when the format's stream cannot be decoded.
    static sp<MediaSource> create(const sp<MetaData>& format, const sp<MediaSource>& source);

public:
    ~VideoDecoder() override { dropReadAhead(); }

private:
    VideoDecoder(sp<MetaData> inputFormat, sp<MediaSource> source, CodecContext codec, int width, int height);

    ReadOptions prepareSeek(int64_t time, ReadOptions::SeekMode mode) override;
    status_t produce(MediaBufferPtr& output) override;
    MediaBufferPtr lendAhead() override { return lender_.lend(converter_.frameSize()); }
    void submit(const AVPacket& packet, int64_t time) override;

    bool precedesSyncFrame(const AVFrame& frame, int64_t time) const;
    /// Chooses the threads for the frames that follow a seek, by the number read since the previous seek.
    void chooseThreads();

    sp<MetaData> inputFormat_;
    Nv12Converter converter_;
    const int frameThreads_;  ///< How many pictures the codec holds back after a seek when it decodes by frames.
    DecoderThreads threads_ = DecoderThreads::kFrames;
    bool seekedBefore_ = false;
    int framesSinceSeek_ = 0;
    bool awaitingSyncSample_ = false;  ///< From a seek until its sync sample has gone in.
    bool awaitingSyncFrame_ = false;   ///< From a seek until its sync frame has come out.
    int64_t syncTime_ = 0;             ///< AV_NOPTS_VALUE when the container does not tell.
    int64_t nextTime_ = 0;             ///< For a frame that has no time of its own.
};

}  // namespace nuvorel::host
