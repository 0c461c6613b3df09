#pragma once

#include "nuvorel/KrEncoderSource.h"
#include "tracks/encoding/frame_layout.h"

namespace nuvorel {

/// The queue from which a video encoder pulls raw frames, or a writer coded ones.
class KrEncoderVideoSource final : public KrEncoderSource {
public:
    enum class Payload { kRaw, kCoded };

    /// @return null when memory is exhausted or no buffer could hold a frame of that format.
    static android::sp<KrEncoderVideoSource> Create(const android::sp<android::MetaData>& format,
                                                    Payload payload = Payload::kRaw);

    android::status_t read(android::MediaBuffer** buffer, const ReadOptions* unused = nullptr) override;

    /// Waits while the queue is full, unless it has been stopped: then the frame is refused.
    ///
    /// A coded frame is `size` bytes. A raw one is packed NV12 of the format's size; but if the format has a crop and
    /// `size` is less than such a frame, it is of the crop's size.
    android::status_t storeInputFrame(void* frame, uint32_t time, uint32_t size) override;

private:
    KrEncoderVideoSource(const android::sp<android::MetaData>& format, Payload payload);

    bool waitForRoom();

    const Payload payload_;
    const FrameLayout layout_;
    const FrameSize visibleSize_;
};

}  // namespace nuvorel
