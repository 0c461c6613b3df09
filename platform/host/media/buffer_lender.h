#pragma once

#include <mutex>
#include <vector>

#include "nuvorel/platform/media/MediaBuffer.h"

namespace android {

/// Hands out the buffers of one source or codec, as many as are asked for. Those that come back are used again, which
/// spares a video frame its page faults; those that never do are freed with the lender. Any thread may call it.
class MediaBufferLender {
public:
    MediaBufferLender() = default;
    MediaBufferLender(const MediaBufferLender&) = delete;
    MediaBufferLender& operator=(const MediaBufferLender&) = delete;
    ~MediaBufferLender();

    /// @return a buffer whose range is its first `size` bytes, with no metadata; null when memory is exhausted.
    MediaBufferPtr lend(size_t size);

    /// @return the same, holding a copy of `bytes` and stamped with `microseconds`.
    MediaBufferPtr lendCopy(std::span<const uint8_t> bytes, int64_t microseconds);

    void takeBack(MediaBuffer* buffer);

private:
    static constexpr size_t kMostSpares = 2;

    std::mutex mutex_;
    std::vector<MediaBuffer*> lent_;
    std::vector<MediaBuffer*> spare_;
};

}  // namespace android
