#pragma once

#include <algorithm>

#include "nuvorel/platform/media/MediaBuffer.h"
#include "services/heap.h"

namespace nuvorel {

/// @return a buffer, not cleared, whose time is `milliseconds`; null when memory is exhausted.
inline android::MediaBufferPtr makeStampedBuffer(uint64_t size, uint32_t milliseconds) {
    if (size > kLargestBlock) return nullptr;
    android::MediaBufferPtr buffer = android::makeMediaBuffer(static_cast<size_t>(size));
    if (buffer && !buffer->meta_data()->setInt64(android::kKeyTime, int64_t{milliseconds} * 1000)) buffer.reset();
    return buffer;
}

/// The same, holding a copy of `size` bytes.
inline android::MediaBufferPtr makeStampedCopy(const void* bytes, uint64_t size, uint32_t milliseconds) {
    android::MediaBufferPtr buffer = makeStampedBuffer(size, milliseconds);
    if (buffer) std::copy_n(static_cast<const uint8_t*>(bytes), buffer->size(), buffer->range().begin());
    return buffer;
}

}  // namespace nuvorel
