#pragma once

#include <cstdint>

#include "nuvorel/KrEncoderSource.h"
#include "nuvorel/api.h"

/// The queue from which an audio encoder pulls 16-bit PCM, or a writer coded frames. It has no bound.
class NUVOREL_API KrEncoderAudioSource final : public KrEncoderSource {
public:
    /// @return null when `format` is null or memory is exhausted.
    static android::sp<KrEncoderAudioSource> Create(const android::sp<android::MetaData>& format);

    /// Also drops the configuration.
    android::status_t stop() override;

    /// Waits for the next frame, which is the reader's to release. After the end of the input every read takes 50 ms
    /// and gives a silent frame, marked kKeyIsFiller, of the last one's size: the reader ends on its own terms.
    /// @return 0; the end of the stream, still with a silent frame, when the input ended before any frame was read; the
    /// generic error when not started.
    android::status_t read(android::MediaBuffer** buffer, const ReadOptions* unused = nullptr) override;

    /// `count` is in 16-bit words.
    android::status_t storeInputFrame(void* frame, uint32_t time, uint32_t count) override;

    /// Keeps a copy of a codec's configuration. @return 0; the generic error without memory or without the bytes.
    virtual android::status_t storeConfigInfo(unsigned char* bytes, uint32_t length);

    /// Queues exactly the kept configuration, if there is one, as a frame at time 0. @return as storeInputFrame.
    android::status_t storeConfigFrame();

private:
    explicit KrEncoderAudioSource(const android::sp<android::MetaData>& format);

    android::status_t store(const void* bytes, uint64_t length, uint32_t time);
    android::status_t readSilence(Lock& lock, android::MediaBuffer** buffer);

    uint64_t frameBytes_;
    uint32_t lastTime_ = 0;
    bool readingStarted_ = false;
    android::MediaBufferPtr configuration_;
};
