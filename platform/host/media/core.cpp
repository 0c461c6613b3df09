// The bases of the framework's classes.
#include <new>

#include "nuvorel/platform/media/MPEG4Writer.h"
#include "nuvorel/platform/media/MediaExtractor.h"

namespace android {

RefBase::~RefBase() = default;

void RefBase::incStrong() const {
    references_.fetch_add(1, std::memory_order_relaxed);
}

// Release publishes this holder's writes and acquire lets the last holder see them before the
// destructor runs. fetch_sub returns the count before the decrement, so 1 means that no reference
// is left.
void RefBase::decStrong() const {
    if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// Since it is noexcept, a null result makes the new expression skip the constructor and yield
// null.
void* FallibleNew::operator new(size_t size) noexcept {
    return ::operator new(size, std::nothrow);
}

void FallibleNew::operator delete(void* block) noexcept {
    ::operator delete(block);
}

MediaSource::~MediaSource() = default;

status_t MediaSource::pause() {
    return ERROR_UNSUPPORTED;
}

status_t MediaSource::setBuffers(MediaBufferGroup*) {
    return ERROR_UNSUPPORTED;
}

DataSource::~DataSource() = default;
MediaExtractor::~MediaExtractor() = default;
MediaWriter::~MediaWriter() = default;

}  // namespace android
