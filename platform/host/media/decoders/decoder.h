#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

#include "media/buffer_lender.h"
#include "media/decoders/read_ahead.h"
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

    /// Makes the next buffer of the frames that `decode` gives, in `output` when it holds a buffer already.
    virtual status_t produce(MediaBufferPtr& output) = 0;

    /// @return a buffer for the frame that is made ahead, or null to leave it to produce. It is lent on the reader's
    /// thread, so that the frames' memory comes from where it came from without a reader ahead.
    virtual MediaBufferPtr lendAhead() { return nullptr; }

    /// Passes the sample shown at `time` on to the codec, which has room for it. One that the codec rejects is lost.
    virtual void submit(const AVPacket& packet, int64_t time);

    /// Takes a frame from the codec. @return as avcodec_receive_frame.
    virtual int receive(AVFrame& frame);

    /// Decodes the next frame. When the source ends or fails, the frames that the codec still holds come first.
    status_t decode(AVFrame& frame);

    /// Has the next read of the source seek to `time`, for a codec that starts afresh.
    void seekSource(int64_t time);

    /// From the `reads`th read after a seek on, each read that gives a frame has the next ones made, as many as
    /// ReadAhead runs at once, on a thread named `name`, so that a reader who goes on finds them made. A reader who
    /// seeks sooner pays for no frame that it does not take; one who seeks later, for those.
    void readAhead(const char* name, int reads);

    /// Waits for the frames being made ahead, and drops them. A subclass calls it before its members go.
    void dropReadAhead();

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
    status_t produceNext(MediaBufferPtr& output);

    struct Ahead {
        explicit Ahead(const char* name) : worker(name) {}

        /// A frame being made ahead, in the order read.
        struct Slot {
            MediaBufferPtr frame;
            status_t status = OK;
            bool made = false;  ///< False for a frame left to the reader after a failure before it.
            uint64_t job = 0;
        };

        ReadAhead worker;
        std::array<Slot, ReadAhead::kMostJobs> slots;
        size_t first = 0;
        size_t count = 0;
        bool failed = false;  ///< The worker's own: a frame made ahead failed, and those after it are not made.
    };

    sp<MediaSource> source_;
    ReadOptions sourceOptions_;
    status_t sourceStatus_ = OK;
    bool started_ = false;
    std::unique_ptr<Ahead> ahead_;
    int readsBeforeAhead_ = 0;
    int readsSinceSeek_ = 0;
    bool lost_ = false;
};

}  // namespace nuvorel::host
