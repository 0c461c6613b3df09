/*
 * Passes time-stamped copies of frames from a producer to whoever calls read(). storeInputFrame()
 * waits for room, copies the frame into a new buffer, arranged for the encoder if it is raw, and
 * appends it; a null frame ends the input instead. The queue and its flags are inherited, and the
 * code here touches them under mutex_.
 */
#include "tracks/encoding/KrEncoderVideoSource.h"

#include <chrono>

#include "services/log.h"
#include "tracks/encoding/stamped_buffer.h"

namespace nuvorel {

using namespace android;

namespace {

/// Bounds the memory that frames hold before the encoder takes them.
constexpr size_t kMostQueuedFrames = 16;
constexpr std::chrono::milliseconds kWaitStep{100};

// The stride serves as the width. A missing or negative value becomes 0 instead of wrapping to a
// huge size.
FrameSize frameSizeOf(const MetaData& format) {
    return {static_cast<uint32_t>(std::max(format.int32Or(kKeyStride, 0), 0)),
            static_cast<uint32_t>(std::max(format.int32Or(kKeyHeight, 0), 0))};
}

// The crop's right and bottom edges are inclusive: 1279 and 719 give 1280 by 720. A crop less than
// 2 wide or high is ignored, because padFrame() cannot extend one.
FrameSize visibleSizeOf(const MetaData& format) {
    const FrameSize whole = frameSizeOf(format);
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    if (!format.findRect(kKeyCropRect, &left, &top, &right, &bottom) || right < 1 || bottom < 1) return whole;
    return {std::min(static_cast<uint32_t>(right) + 1, whole.width),
            std::min(static_cast<uint32_t>(bottom) + 1, whole.height)};
}

}  // namespace

sp<KrEncoderVideoSource> KrEncoderVideoSource::Create(const sp<MetaData>& format, Payload payload) {
    LOG_VERBOSE("KrEncoderVideoSource::Create() begin");
    if (!format || frameSizeOf(*format).bytes() > kLargestBlock) return nullptr;
    return new KrEncoderVideoSource(format, payload);
}

KrEncoderVideoSource::KrEncoderVideoSource(const sp<MetaData>& format, Payload payload)
    : KrEncoderSource("KrEncoderVideoSource", format),
      payload_(payload),
      layout_(frameSizeOf(*format), format->int32Or(kKeyColorFormat, 0)),
      visibleSize_(visibleSizeOf(*format)) {}

status_t KrEncoderVideoSource::read(MediaBuffer** buffer, const ReadOptions*) {
    Lock lock(mutex_);
    const status_t status = takeFrame(lock, buffer);
    // Set only when the reader has taken the end, not when the producer marks it.
    if (status == ERROR_END_OF_STREAM) endDelivered_ = true;
    return status;
}

status_t KrEncoderVideoSource::storeInputFrame(void* frame, uint32_t time, uint32_t size) {
    if (frame == nullptr) {
        const Lock lock(mutex_);
        return endInput();
    }
    // Waiting comes before the copy, so a refused frame costs no allocation.
    if (!waitForRoom()) return UNKNOWN_ERROR;

    // The copy is made without the lock, so that the encoder can take a frame meanwhile.
    MediaBufferPtr copy = payload_ == Payload::kCoded ? makeStampedCopy(frame, size, time)
                                                      : makeStampedBuffer(layout_.bufferBytes(), time);
    if (!copy) return UNKNOWN_ERROR;
    if (payload_ == Payload::kRaw) {
        const auto* pixels = static_cast<const uint8_t*>(frame);
        HeapArray<uint8_t> padded;
        // With a 1280 by 720 crop in a 1280 by 736 format, a size of 1382400 is below 1413120, so
        // the frame is padded. Without a crop, size is not consulted.
        if (size < layout_.size().bytes() && visibleSize_ != layout_.size()) {
            padded = HeapArray<uint8_t>::uninitialized(layout_.size().bytes());
            if (!padded) return UNKNOWN_ERROR;
            padFrame(pixels, visibleSize_, padded.data(), layout_.size());
            pixels = padded.data();
        }
        if (!layout_.copy(pixels, copy->range().data())) return OK;  // the frame is dropped
    }
    const Lock lock(mutex_);
    return append(std::move(copy));
}

bool KrEncoderVideoSource::waitForRoom() {
    Lock lock(mutex_);
    while (queuedFrames() >= kMostQueuedFrames) {
        if (abandoned_) return false;
        LOG_VERBOSE("mBufferCount is %d", static_cast<int>(queuedFrames()));
        // The wait releases the lock so that read() can make room. The time limit makes the loop
        // look at abandoned_ again even if nothing signals.
        changed_.wait_for(lock, kWaitStep);
    }
    return true;
}

}  // namespace nuvorel
