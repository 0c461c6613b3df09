/*
 * Stores samples in heap buffers and recycles them through a lender. A lent buffer points to its
 * lender, and release() follows that pointer back or, when it is null, deletes the buffer. The
 * lender moves buffers between a lent and a spare list under its mutex.
 */
#include "nuvorel/platform/media/MediaBuffer.h"

#include <algorithm>
#include <cstdlib>

#include "media/buffer_lender.h"

namespace android {
namespace {

/// Vector code in the codecs may read and write a little beyond a buffer's end.
constexpr size_t kSlack = 64;

}  // namespace

MediaBuffer::MediaBuffer(size_t size)
    : metaData_(new MetaData),
      data_(metaData_ ? static_cast<uint8_t*>(std::malloc(std::max<size_t>(size, 1))) : nullptr),
      size_(data_ != nullptr ? size : 0),
      length_(size_) {}

MediaBuffer::~MediaBuffer() {
    std::free(data_);
}

void MediaBuffer::set_range(size_t offset, size_t length) {
    offset_ = std::min(offset, size_);
    length_ = std::min(length, size_ - offset_);
}

void MediaBuffer::release() {
    if (lender_ != nullptr) {
        lender_->takeBack(this);
    } else {
        delete this;
    }
}

// Buffers still on loan are deleted too, so nobody may use or release one after its lender is
// gone.
MediaBufferLender::~MediaBufferLender() {
    for (MediaBuffer* buffer : lent_) delete buffer;
    for (MediaBuffer* buffer : spare_) delete buffer;
}

MediaBufferPtr MediaBufferLender::lend(size_t size) {
    const std::lock_guard lock(mutex_);
    MediaBufferPtr buffer;
    if (!spare_.empty()) {
        buffer.reset(spare_.back());
        spare_.pop_back();
        // With no lender, release() deletes the buffer instead of calling takeBack, which would
        // lock mutex_ a second time.
        buffer->lender_ = nullptr;
        buffer->meta_data()->clear();
    }
    if (!buffer || buffer->size() < size + kSlack) buffer = makeMediaBuffer(size + kSlack);
    if (!buffer) return nullptr;
    // The slack stays outside the range, so the caller sees just the size it asked for.
    buffer->set_range(0, size);
    buffer->lender_ = this;
    lent_.push_back(buffer.get());
    return buffer;
}

MediaBufferPtr MediaBufferLender::lendCopy(std::span<const uint8_t> bytes, int64_t microseconds) {
    MediaBufferPtr buffer = lend(bytes.size());
    if (!buffer || !buffer->meta_data()->setInt64(kKeyTime, microseconds)) return nullptr;
    std::copy(bytes.begin(), bytes.end(), buffer->range().begin());
    return buffer;
}

void MediaBufferLender::takeBack(MediaBuffer* buffer) {
    const std::lock_guard lock(mutex_);
    // lend() entered the buffer here; erase needs an element that exists.
    lent_.erase(std::find(lent_.begin(), lent_.end(), buffer));
    if (spare_.size() < kMostSpares) {
        spare_.push_back(buffer);
    } else {
        delete buffer;
    }
}

}  // namespace android
