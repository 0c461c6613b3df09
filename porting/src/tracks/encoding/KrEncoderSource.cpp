/*
 * Passes frames from a storing thread to a reading one through a linked list guarded by mutex_.
 * append adds at the tail, and takeFrame blocks until there is a frame, the input has ended or the
 * source is stopped. append, endInput, takeFrame and removeHead need the lock held by their
 * caller; the other methods that touch the queue at run time take it themselves.
 */
#include "nuvorel/KrEncoderSource.h"

#include <chrono>

#include "services/heap.h"
#include "services/log.h"

using namespace android;

namespace {

/// A reader that takes nothing for this long has given up.
constexpr std::chrono::seconds kLongestPause{30};

}  // namespace

struct KrEncoderSource::Node : nuvorel::HeapAllocated {
    MediaBufferPtr frame;
    Node* next = nullptr;
};

// Because it is noexcept, a new expression gives null when no block is returned, and the
// constructor does not run.
void* KrEncoderSource::operator new(size_t size) noexcept {
    return nuvorel::HeapAllocated::operator new(size);
}

void KrEncoderSource::operator delete(void* block) noexcept {
    nuvorel::HeapAllocated::operator delete(block);
}

KrEncoderSource::KrEncoderSource(const char* className, sp<MetaData> format)
    : className_(className), format_(std::move(format)) {}

KrEncoderSource::~KrEncoderSource() {
    while (head_ != nullptr) removeHead();
}

status_t KrEncoderSource::start(MetaData*) {
    const Lock lock(mutex_);
    if (state_ != kStopped) {
        LOG_VERBOSE("%s::start: invalid state %d", className_, state_);
        return UNKNOWN_ERROR;
    }
    state_ = kStarted;
    abandoned_ = false;
    return OK;
}

status_t KrEncoderSource::stop() {
    const Lock lock(mutex_);
    while (head_ != nullptr) removeHead();
    abandoned_ = true;
    changed_.notify_all();
    // The state becomes kStopped either way; the old value decides the result.
    if (std::exchange(state_, kStopped) == kStarted) return OK;
    LOG_VERBOSE("%s::stop: invalid state %d", className_, state_);
    return UNKNOWN_ERROR;
}

bool KrEncoderSource::endDelivered() {
    const Lock lock(mutex_);
    return endDelivered_;
}

void KrEncoderSource::waitUntilRead() {
    Lock lock(mutex_);
    // Frames appended later are not waited for. With 5 appended and 3 removed, it returns once 5
    // are removed, and the 30 seconds start again after each removal.
    const uint64_t last = appended_;
    while (started() && removed_ < last) {
        const uint64_t before = removed_;
        if (!changed_.wait_for(lock, kLongestPause, [&] { return removed_ != before; })) return;
    }
}

status_t KrEncoderSource::append(MediaBufferPtr frame) {
    auto* node = new Node;
    if (node == nullptr) return UNKNOWN_ERROR;
    node->frame = std::move(frame);
    (head_ == nullptr ? head_ : tail_->next) = node;
    tail_ = node;
    ++appended_;
    changed_.notify_all();
    return OK;
}

status_t KrEncoderSource::endInput() {
    LOG_VERBOSE("input buffer is NULL, EOS");
    inputEnded_ = true;
    changed_.notify_all();
    return OK;
}

status_t KrEncoderSource::takeFrame(Lock& lock, MediaBuffer** frame) {
    *frame = nullptr;
    // Queued frames are delivered before the end is reported, but a stop takes precedence over
    // both.
    changed_.wait(lock, [this] { return !started() || head_ != nullptr || inputEnded_; });
    if (!started()) {
        LOG_VERBOSE("%s::read: invalid state %d", className_, state_);
        return UNKNOWN_ERROR;
    }
    if (head_ == nullptr) {
        LOG_VERBOSE("%s::read : EOS", className_);
        return ERROR_END_OF_STREAM;
    }
    *frame = removeHead().release();
    changed_.notify_all();
    return OK;
}

MediaBufferPtr KrEncoderSource::removeHead() {
    // The list must not be empty. Removing the last node leaves tail_ stale, which is harmless
    // because append tests head_ before using it.
    const std::unique_ptr<Node> node(std::exchange(head_, head_->next));
    ++removed_;
    return std::move(node->frame);
}
