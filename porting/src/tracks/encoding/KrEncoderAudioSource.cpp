/*
 * Supplies an encoder with audio. storeInputFrame copies samples into the queue inherited from
 * KrEncoderSource, and read takes them out in order. Once the input has ended and the queue is
 * empty, read makes silent frames whose times carry on from the last one. store and readSilence
 * expect mutex_ to be held by their caller.
 */
#include "nuvorel/KrEncoderAudioSource.h"

#include <chrono>

#include "services/log.h"
#include "tracks/encoding/stamped_buffer.h"

using namespace android;
using namespace nuvorel;

namespace {

/// A stereo AAC frame, which lasts 23 ms at 44.1 kHz. Frames of any other size are taken for AMR's 20 ms.
constexpr uint64_t kAacFrameBytes = 2048 * sizeof(int16_t);
constexpr uint32_t kAacFrameTime = 23;
constexpr uint32_t kAmrFrameTime = 20;

/// Keeps a reader of the endless silence from spinning.
constexpr std::chrono::milliseconds kSilencePace{50};

}  // namespace

sp<KrEncoderAudioSource> KrEncoderAudioSource::Create(const sp<MetaData>& format) {
    return format ? new KrEncoderAudioSource(format) : nullptr;
}

// frameBytes_ starts from the channel count and is replaced by the real length with each stored
// frame.
KrEncoderAudioSource::KrEncoderAudioSource(const sp<MetaData>& format)
    : KrEncoderSource("KrEncoderAudioSource", format),
      frameBytes_(static_cast<uint32_t>(format->int32Or(kKeyChannelCount, 0)) * kAacFrameBytes) {
    LOG_VERBOSE("KrEncoderAudioSource::KrEncoderAudioSource exit");
}

status_t KrEncoderAudioSource::stop() {
    // The base method locks mutex_ itself, so it has to finish before the lock is taken here.
    const status_t status = KrEncoderSource::stop();
    const Lock lock(mutex_);
    if (status == OK) configuration_.reset();
    return status;
}

status_t KrEncoderAudioSource::read(MediaBuffer** buffer, const ReadOptions*) {
    Lock lock(mutex_);
    const status_t status = takeFrame(lock, buffer);
    if (status == ERROR_END_OF_STREAM) return readSilence(lock, buffer);
    if (status == OK && !std::exchange(readingStarted_, true)) {
        LOG_VERBOSE("KrEncoderAudioSource::read() Audio decoding started");
    }
    return status;
}

status_t KrEncoderAudioSource::readSilence(Lock& lock, MediaBuffer** buffer) {
    // After a 4096-byte frame at 1000 ms, silent frames are stamped 1023, 1046 and so on.
    lastTime_ += frameBytes_ == kAacFrameBytes ? kAacFrameTime : kAmrFrameTime;
    MediaBufferPtr silence = makeStampedBuffer(frameBytes_, lastTime_);
    // The lock is released during the wait. Only a stop ends it early, since other notifications
    // leave the predicate false.
    changed_.wait_for(lock, kSilencePace, [this] { return !started(); });
    endDelivered_ = true;
    if (!silence || !silence->meta_data()->setInt32(kKeyIsFiller, 1)) return UNKNOWN_ERROR;
    std::fill(silence->range().begin(), silence->range().end(), 0);
    *buffer = silence.release();
    return readingStarted_ ? OK : ERROR_END_OF_STREAM;
}

status_t KrEncoderAudioSource::storeInputFrame(void* frame, uint32_t time, uint32_t count) {
    LOG_VERBOSE("KrEncoderAudioSource::storeInputFrame() begin yuvBuffer = %p, size %d", frame, count);
    const Lock lock(mutex_);
    // `count` is in 16-bit samples, so 2048 of them are 4096 bytes; widening first keeps the
    // product from overflowing. A null frame ends the input.
    return frame != nullptr ? store(frame, uint64_t{count} * sizeof(int16_t), time) : endInput();
}

status_t KrEncoderAudioSource::store(const void* bytes, uint64_t length, uint32_t time) {
    MediaBufferPtr copy = makeStampedCopy(bytes, length, time);
    if (!copy) return UNKNOWN_ERROR;
    MetaData& stamps = *copy->meta_data();
    if (!stamps.setInt64(kKeyDecodingTime, stamps.int64Or(kKeyTime, 0))) return UNKNOWN_ERROR;
    // readSilence continues from this time and copies this length.
    lastTime_ = time;
    frameBytes_ = length;
    return append(std::move(copy));
}

status_t KrEncoderAudioSource::storeConfigInfo(unsigned char* bytes, uint32_t length) {
    if (bytes == nullptr && length > 0) return UNKNOWN_ERROR;
    const Lock lock(mutex_);
    configuration_ = makeStampedCopy(bytes, length, 0);
    return configuration_ ? OK : UNKNOWN_ERROR;
}

status_t KrEncoderAudioSource::storeConfigFrame() {
    const Lock lock(mutex_);
    // Having no configuration is a success, and nothing is queued.
    if (!configuration_ || configuration_->size() == 0) return OK;
    return store(configuration_->data(), configuration_->size(), 0);
}
