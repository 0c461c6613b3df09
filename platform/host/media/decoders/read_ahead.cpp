#include "media/decoders/read_ahead.h"

namespace nuvorel::host {

ReadAhead::~ReadAhead() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (started_) pthread_join(thread_, nullptr);
}

bool ReadAhead::start(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
    if (!started_) {
        if (pthread_create(&thread_, nullptr, &ReadAhead::serve, this) != 0) return false;
        started_ = true;
        pthread_setname_np(thread_, name_);
    }
    job_ = std::move(job);
    lock.unlock();
    changed_.notify_all();
    return true;
}

void ReadAhead::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !job_; });
}

void* ReadAhead::serve(void* self) {
    static_cast<ReadAhead*>(self)->serve();
    return nullptr;
}

void ReadAhead::serve() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return job_ || ending_; });
        if (!job_) return;
        lock.unlock();
        job_();
        lock.lock();
        job_ = nullptr;
        changed_.notify_all();
    }
}

}  // namespace nuvorel::host
