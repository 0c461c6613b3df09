/*
 * Implements the condition variable that the event queues and condition objects share, and the
 * factories that create those objects. Condition pairs a pthread condition with its own mutex:
 * signal() and timedwait() each lock, act and unlock, and system call failures are logged through
 * check().
 */
#include "services/event_queue.h"

#include <cerrno>

namespace nuvorel {
namespace {

constexpr long kNanosecondsPerSecond = 1'000'000'000;

timespec deadlineAfter(unsigned long nanoseconds) {
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    // Both parts are below one second, so the sum stays under two seconds and fits a 32-bit long.
    // With 900000000 on the clock and a wait of 2300000000, fraction is 1200000000: the seconds
    // grow by 2 + 1 and 200000000 nanoseconds remain.
    const long fraction = deadline.tv_nsec + static_cast<long>(nanoseconds % kNanosecondsPerSecond);
    deadline.tv_sec += static_cast<time_t>(nanoseconds / kNanosecondsPerSecond) + fraction / kNanosecondsPerSecond;
    deadline.tv_nsec = fraction % kNanosecondsPerSecond;
    return deadline;
}

}  // namespace

Condition::~Condition() {
    if (hasCondition_) check("pthread_cond_destroy", pthread_cond_destroy(&condition_));
    if (hasMutex_) check("pthread_mutex_destroy", pthread_mutex_destroy(&mutex_));
}

bool Condition::init() {
    // Parts that already exist are kept, so init() can be called again, and a retry after a failed
    // condition does not initialize the mutex twice.
    hasMutex_ = hasMutex_ || check("pthread_mutex_init", pthread_mutex_init(&mutex_, nullptr));
    if (!hasMutex_) return false;
    hasCondition_ = hasCondition_ || check("pthread_cond_init", pthread_cond_init(&condition_, nullptr));
    return hasCondition_;
}

bool Condition::signal() {
    if (!lock()) return false;
    check("signal pthread_cond_signal", pthread_cond_signal(&condition_));
    return unlock();
}

// Returns true after a timeout as well as after a signal: the result tells whether locking and
// unlocking worked. A wakeup without a signal also ends the wait.
bool Condition::timedwait(unsigned long nanoseconds) {
    if (!lock()) return false;
    const timespec deadline = deadlineAfter(nanoseconds);
    const int result = pthread_cond_timedwait(&condition_, &mutex_, &deadline);
    if (result == ETIMEDOUT) {
        log_("signal pthread_cond_timedwait timed out ret = %d ", result);
    } else {
        check("signal pthread_cond_signal", result);
    }
    return unlock();
}

bool Condition::check(const char* call, int result) const {
    if (result != 0) log_("%s failed ret = %d ", call, result);
    return result == 0;
}

bool Condition::lock() {
    // EINVAL stands in for the lock while init() has not succeeded, which keeps signal() and
    // timedwait() off an uninitialized mutex.
    return check("pthread_mutex_lock", hasCondition_ ? pthread_mutex_lock(&mutex_) : EINVAL);
}

bool Condition::unlock() {
    return check("pthread_mutex_unlock", pthread_mutex_unlock(&mutex_));
}

}  // namespace nuvorel

KrEventHandler* KrEventHandler::getObject(unsigned long timeoutNanoseconds) {
    return new KrEventHandlerImpl(timeoutNanoseconds);
}

VsEventHandler* VsEventHandler::getObject(unsigned long timeoutNanoseconds) {
    return new VsEventHandlerImpl(timeoutNanoseconds);
}

KrCondVar* KrCondVar::getObject() {
    // Null when memory is exhausted. Unlike the event handlers, whose constructor does it, this
    // object needs init() before it can signal or wait.
    return new KrCondVarImpl;
}

VsCondVar* VsCondVar::getObject() {
    return new VsCondVarImpl;
}
