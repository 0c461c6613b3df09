/*
 * Runs one thread through the calls of a Dialect and joins it at the latest on destruction, so the
 * argument given to the thread only has to outlive this object.
 */
#pragma once

#include <pthread.h>

#include <cstdio>
#include <utility>

#include "summary/dialect.h"

namespace nuvorel {

using ThreadEntry = void* (*)(void* argument);

/// Owns a named thread, and joins it at the end of its scope. It tests false while there is none.
class WorkerThread {
public:
    WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;
    ~WorkerThread() { join(); }

    explicit operator bool() const { return thread_ != pthread_t{}; }

    // The dialect is kept for the join and must live until then. Call join() before starting
    // again, or the earlier handle is overwritten and that thread is not joined.
    void start(const Dialect& dialect, ThreadEntry entry, void* argument, const char* name, int index) {
        dialect_ = &dialect;
        pthread_attr_t attributes;
        dialect.initAttributes(&attributes);
        dialect.createThread(&thread_, &attributes, entry, argument);
        dialect.destroyAttributes(&attributes);

        char numbered[kNameBytes];
        std::snprintf(numbered, sizeof numbered, "%s%d", name, index);
        dialect.nameThread(thread_, numbered);
    }

    void join() {
        // Clearing the handle makes a second join, such as the destructor's, do nothing.
        if (*this) dialect_->joinThread(std::exchange(thread_, {}));
    }

private:
    static constexpr size_t kNameBytes = 30;

    const Dialect* dialect_ = nullptr;
    pthread_t thread_{};
};

}  // namespace nuvorel
