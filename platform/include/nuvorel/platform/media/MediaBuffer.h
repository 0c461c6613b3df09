#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "nuvorel/api.h"
#include "nuvorel/platform/media/MetaData.h"

namespace android {

class MediaBufferLender;

/// A writable block of bytes with a range that is in use and metadata of its own.
///
/// A buffer that a framework source or codec hands out stays valid after that one has stopped, and is taken back when
/// it is destroyed: release such a buffer before dropping the last reference to where it came from, or never.
class NUVOREL_API MediaBuffer final : public FallibleNew {
public:
    /// The bytes are not cleared, and the range is all of them. Without memory data() is null.
    explicit MediaBuffer(size_t size);
    MediaBuffer(const MediaBuffer&) = delete;
    MediaBuffer& operator=(const MediaBuffer&) = delete;

    void* data() const { return data_; }
    size_t size() const { return size_; }
    size_t range_offset() const { return offset_; }
    size_t range_length() const { return length_; }
    std::span<uint8_t> range() const { return {data_ + offset_, length_}; }

    /// What would reach beyond size() is cut off.
    void set_range(size_t offset, size_t length);

    const sp<MetaData>& meta_data() const { return metaData_; }

    /// Gives the buffer back to where it came from, or frees it. Any thread may call it, once.
    void release();

private:
    friend class MediaBufferLender;

    ~MediaBuffer();

    sp<MetaData> metaData_;
    uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
    size_t length_;
    MediaBufferLender* lender_ = nullptr;
};

struct MediaBufferReleaser {
    void operator()(MediaBuffer* buffer) const { buffer->release(); }
};

/// Releases a buffer when it goes out of scope.
using MediaBufferPtr = std::unique_ptr<MediaBuffer, MediaBufferReleaser>;

/// @return a new buffer of `size` bytes; null when memory is exhausted.
inline MediaBufferPtr makeMediaBuffer(size_t size) {
    MediaBufferPtr buffer(new MediaBuffer(size));
    if (buffer && buffer->data() == nullptr) buffer.reset();
    return buffer;
}

}  // namespace android
