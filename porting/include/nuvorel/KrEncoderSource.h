#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MediaSource.h"

/// What the video and the audio encoder's input queues share. One thread stores frames while a platform encoder or
/// writer reads them on another; that reader also starts and stops the queue. Results are the platform's statuses.
/// A queue serves one stream: once ended, it stays so.
class NUVOREL_API KrEncoderSource : public android::MediaSource {
public:
    /// `new` answers null when memory is exhausted.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    /// @return 0; the generic error when already started.
    android::status_t start(android::MetaData* unused = nullptr) override;

    /// Discards the queued frames and wakes whoever waits. @return 0; the generic error when not started.
    android::status_t stop() override;

    android::sp<android::MetaData> getFormat() override { return format_; }

    /// Queues a copy of `frame`, stamped with `time` in milliseconds; a null frame ends the input.
    /// @return 0; the generic error when the frame could not be queued.
    virtual android::status_t storeInputFrame(void* frame, uint32_t time, uint32_t size) = 0;

    /// @return whether a read has met the end of the input.
    bool endDelivered();

    /// Waits until the frames that are queued now have been read, or until nobody reads any more.
    void waitUntilRead();

protected:
    using Lock = std::unique_lock<std::mutex>;

    KrEncoderSource(const char* className, android::sp<android::MetaData> format);
    ~KrEncoderSource() override;

    // These need the lock.
    android::status_t append(android::MediaBufferPtr frame);
    android::status_t endInput();
    /// Waits for a frame. @return 0 with it; the end of the stream; the generic error when not, or no longer, started.
    android::status_t takeFrame(Lock& lock, android::MediaBuffer** frame);
    size_t queuedFrames() const { return static_cast<size_t>(appended_ - removed_); }
    bool started() const { return state_ == kStarted; }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool abandoned_ = false;  ///< From a stop to the next start: no reader is to be expected.
    bool endDelivered_ = false;

private:
    struct Node;
    enum State : uint32_t { kStopped = 0, kStarted = 1 };

    android::MediaBufferPtr removeHead();

    const char* className_;
    android::sp<android::MetaData> format_;
    State state_ = kStopped;
    bool inputEnded_ = false;
    Node* head_ = nullptr;
    Node* tail_ = nullptr;  ///< Meaningful only while there is a head.
    uint64_t appended_ = 0;
    uint64_t removed_ = 0;
};
