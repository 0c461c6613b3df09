// The one implementation behind both summarizers' thread, mutex and condition wrappers; VsOsal.h documents them.
#pragma once

#include <pthread.h>

#include <cerrno>
#include <cstdint>

#include "services/log.h"

namespace nuvorel {

/// Makes the system calls of one wrapper, and logs those that fail under the wrapper's name.
class ThreadCalls {
public:
    // Keeps the name as a pointer without copying it. A string literal or __func__ suits, since
    // both last as long as the program.
    ThreadCalls(Logger log, const char* wrapper) : log_(log), wrapper_(wrapper) {}

    void init(pthread_mutex_t* mutex) const { check("pthread_mutex_init", pthread_mutex_init(mutex, nullptr)); }
    void destroy(pthread_mutex_t* mutex) const { check("pthread_mutex_destroy", pthread_mutex_destroy(mutex)); }
    // The result lets wait, signal and store give up when locking fails, so they don't unlock a
    // mutex they do not hold.
    bool lock(pthread_mutex_t* mutex) const { return check("pthread_mutex_lock", pthread_mutex_lock(mutex)); }
    void unlock(pthread_mutex_t* mutex) const { check("pthread_mutex_unlock", pthread_mutex_unlock(mutex)); }

    void init(pthread_cond_t* condition) const { check("pthread_cond_init", pthread_cond_init(condition, nullptr)); }
    void destroy(pthread_cond_t* condition) const { check("pthread_cond_destroy", pthread_cond_destroy(condition)); }

    void wait(pthread_mutex_t* mutex, pthread_cond_t* condition, const timespec* deadline) const {
        if (!lock(mutex)) return;
        const int result = pthread_cond_timedwait(condition, mutex, deadline);
        // Running into the deadline is an ordinary outcome and is not logged. The mutex is held
        // again after a timeout too, hence the unlock that follows.
        if (result != ETIMEDOUT) check("pthread_cond_timedwait", result);
        unlock(mutex);
    }

    void signal(pthread_mutex_t* mutex, pthread_cond_t* condition) const {
        if (!lock(mutex)) return;
        check("pthread_cond_signal", pthread_cond_signal(condition));
        unlock(mutex);
    }

    void store(pthread_mutex_t* mutex, int32_t* counter, int32_t value) const {
        if (!lock(mutex)) return;
        // A null counter is logged and skipped, but control still reaches the unlock below.
        if (counter == nullptr) {
            log_("%s pointer to opcount is NULL", wrapper_);
        } else {
            *counter = value;
        }
        unlock(mutex);
    }

    void init(pthread_attr_t* attributes) const {
        check("pthread_attr_init", pthread_attr_init(attributes));
        // Joinable is what join relies on; a detached thread could not be waited for.
        check("pthread_attr_setdetachstate", pthread_attr_setdetachstate(attributes, PTHREAD_CREATE_JOINABLE));
    }
    void destroy(pthread_attr_t* attributes) const { check("pthread_attr_destroy", pthread_attr_destroy(attributes)); }

    void create(pthread_t* thread, const pthread_attr_t* attributes, void* (*entry)(void*), void* argument) const {
        // After a failure pthread_create leaves the handle undefined. Zeroing it gives name and
        // join a value they recognize and skip.
        if (!check("pthread_create", pthread_create(thread, attributes, entry, argument))) *thread = {};
    }
    void name(pthread_t thread, const char* name) const {
        // Linux allows 15 characters and a terminator; a longer name is refused with an error,
        // which is logged, and the thread keeps its old name.
        if (thread != pthread_t{}) check("pthread_setname_np", pthread_setname_np(thread, name));
    }
    void join(pthread_t thread) const {
        // Blocks until the thread ends and drops the value it returned.
        if (thread != pthread_t{}) check("pthread_join", pthread_join(thread, nullptr));
    }

private:
    // The pthread functions return their error number directly instead of setting errno, so the
    // result itself is tested and logged. A refused lock in vs_osal_send_signal would read
    // "vs_osal_send_signal pthread_mutex_lock failed ret = 22".
    bool check(const char* call, int result) const {
        if (result != 0) log_("%s %s failed ret = %d ", wrapper_, call, result);
        return result == 0;
    }

    Logger log_;
    const char* wrapper_;
};

}  // namespace nuvorel
