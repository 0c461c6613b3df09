#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "media/buffer_lender.h"
#include "media/libav.h"

namespace nuvorel::host {

/// Where a compressor's work goes: a queue without a bound, so that the input flows even when nobody reads.
class EncoderOutput {
public:
    using Marks = std::initializer_list<std::pair<uint32_t, int32_t>>;

    /// Queues a copy of `bytes` with these keys and values. @return false when memory is exhausted.
    bool add(ByteView bytes, int64_t time, Marks marks = {});

    /// What `take` answers once the queue is empty; OK has it wait for more.
    void setStatus(status_t status);

    status_t take(MediaBuffer** buffer);

private:
    MediaBufferLender lender_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<MediaBufferPtr> buffers_;
    status_t status_ = UNKNOWN_ERROR;
};

/// The codec within an encoder. Each call answers whether it succeeded.
class Compressor {
public:
    virtual ~Compressor() = default;

    virtual bool writeConfiguration(EncoderOutput& output) = 0;
    virtual bool compress(MediaBufferPtr input, EncoderOutput& output) = 0;

    /// Gives out all that is still held, at the end of the input.
    virtual bool finish(EncoderOutput& output) = 0;
};

/// Pulls from a source on a thread of its own and compresses what comes. It serves one stream: it starts only once.
/// What it had taken in when it was stopped can still be read afterwards.
class Encoder final : public MediaSource {
public:
    Encoder(sp<MetaData> format, sp<MediaSource> source, std::unique_ptr<Compressor> compressor);

    status_t start(MetaData* parameters) override;
    status_t stop() override;
    sp<MetaData> getFormat() override { return format_; }
    status_t read(MediaBuffer** buffer, const ReadOptions* options) override;

private:
    ~Encoder() override;

    void run(std::unique_ptr<Compressor> compressor);

    sp<MetaData> format_;
    sp<MediaSource> source_;
    std::unique_ptr<Compressor> compressor_;  ///< Until the worker takes it.
    EncoderOutput output_;
    std::mutex controlMutex_;  ///< Held by start and stop.
    std::atomic<bool> stopping_{false};
    std::thread worker_;
};

/// Sends `frame`, or null at the end, and passes each packet that is ready to `deliver`, which may answer false.
template <class Deliver>
bool encodeFrame(AVCodecContext& codec, const AVFrame* frame, Deliver deliver) {
    const Packet packet(av_packet_alloc());
    if (!packet || avcodec_send_frame(&codec, frame) < 0) return false;
    int result = 0;
    while ((result = avcodec_receive_packet(&codec, packet.get())) >= 0) {
        if (!deliver(*packet)) return false;
    }
    return result == AVERROR(EAGAIN) || result == AVERROR_EOF;
}

}  // namespace nuvorel::host
