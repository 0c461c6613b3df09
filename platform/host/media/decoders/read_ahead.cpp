/*
 * Runs posted jobs in order on one thread, started by the first of them. Jobs numbered above
 * ended_ and up to posted_ wait or run, and changed_ is notified after either counter moves.
 */
#include "media/decoders/read_ahead.h"

namespace nuvorel::host {

ReadAhead::~ReadAhead() {
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ended_ == posted_; });
        ending_ = true;
    }
    changed_.notify_all();
    if (started_) pthread_join(thread_, nullptr);
}

uint64_t ReadAhead::post(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return posted_ - ended_ < kMostJobs; });
    if (!started_) {
        if (pthread_create(&thread_, nullptr, &ReadAhead::serve, this) != 0) return 0;
        started_ = true;
        pthread_setname_np(thread_, name_);
    }
    jobs_[++posted_ % kMostJobs] = std::move(job);
    const uint64_t number = posted_;
    lock.unlock();
    changed_.notify_all();
    return number;
}

void ReadAhead::waitFor(uint64_t job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return ended_ >= job; });
}

void ReadAhead::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return ended_ == posted_; });
}

void* ReadAhead::serve(void* self) {
    static_cast<ReadAhead*>(self)->serve();
    return nullptr;
}

void ReadAhead::serve() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [this] { return ended_ < posted_ || ending_; });
        if (ended_ == posted_) return;
        // Used without the lock: post cannot refill this slot until ended_ advances, as job 3
        // shares slot 1 with job 1.
        std::function<void()>& job = jobs_[(ended_ + 1) % kMostJobs];
        lock.unlock();
        job();
        // Frees what the job captured before it counts as ended, so that no waiter returns while
        // the captures are alive.
        job = nullptr;
        lock.lock();
        ++ended_;
        changed_.notify_all();
    }
}

}  // namespace nuvorel::host
