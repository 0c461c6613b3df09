/*
 * Shares one mutex among the writers and counts its users, so that the first to come creates it
 * and the last to go destroys it. The reader and writer wrappers build on the four wy functions;
 * the writer ones take a slot, which they fill on init and empty on deinit.
 */
#include <mutex>
#include <utility>

#include "container/RW_porting.h"

namespace nuvorel::container {
namespace {

pthread_mutex_t mutexForWriter;

// Writers overlap, and one that comes or goes must not reset the mutex under another that is writing.
std::mutex usersGuard;
uint32_t users = 0;

}  // namespace

pthread_mutex_t* wy_create_mutex() {
    const std::lock_guard lock(usersGuard);
    if (users == 0 && pthread_mutex_init(&mutexForWriter, nullptr) != 0) return nullptr;
    ++users;
    return &mutexForWriter;
}

uint32_t wy_destroy_mutex(pthread_mutex_t* mutex) {
    if (mutex == nullptr) return 0;
    const std::lock_guard lock(usersGuard);
    // Only the shared mutex is counted; one that a caller made itself is destroyed at once.
    if (mutex == &mutexForWriter) {
        if (users == 0) return 0;
        // With two users the first call leaves 1 and reports success without touching the mutex.
        if (--users > 0) return 1;
    }
    return pthread_mutex_destroy(mutex) == 0;
}

uint32_t wy_acquire_mutex(pthread_mutex_t* mutex) {
    return mutex != nullptr && pthread_mutex_lock(mutex) == 0;
}

uint32_t wy_release_mutex(pthread_mutex_t* mutex) {
    return mutex != nullptr && pthread_mutex_unlock(mutex) == 0;
}

pthread_mutex_t* rw_wrap_InitRWReaderMutex_RE(pthread_mutex_t* mutex) {
    return mutex != nullptr ? mutex : wy_create_mutex();
}

// Null stands for no locking and succeeds here, whereas wy_acquire_mutex answers 0 for it.
uint32_t rw_wrap_AcquireRWReaderMutex_RE(pthread_mutex_t* mutex) {
    return mutex == nullptr || wy_acquire_mutex(mutex);
}

uint32_t rw_wrap_ReleaseRWReaderMutex_RE(pthread_mutex_t* mutex) {
    return mutex == nullptr || wy_release_mutex(mutex);
}

uint32_t rw_wrap_DinitRWReaderMutex_RE(pthread_mutex_t* mutex) {
    return wy_destroy_mutex(mutex);
}

void rw_wrap_InitRWWriterMutex_RE(pthread_mutex_t** slot) {
    *slot = rw_wrap_InitRWReaderMutex_RE(*slot);
}

uint32_t rw_wrap_AcquireRWWriterMutex_RE(pthread_mutex_t** slot) {
    return rw_wrap_AcquireRWReaderMutex_RE(*slot);
}

uint32_t rw_wrap_ReleaseRWWriterMutex_RE(pthread_mutex_t** slot) {
    return rw_wrap_ReleaseRWReaderMutex_RE(*slot);
}

void rw_wrap_DinitRWWriterMutex_RE(pthread_mutex_t** slot) {
    // Emptying the slot first makes a second call pass null, so one writer is not counted off
    // twice.
    wy_destroy_mutex(std::exchange(*slot, nullptr));
}

}  // namespace nuvorel::container
