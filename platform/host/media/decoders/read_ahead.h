#pragma once

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace nuvorel::host {

/// A thread of a decoder's own that makes the next frames while the reader works on the last one, as a device's
/// decoder goes on beside the CPU. It runs the jobs given to it one after another, in the order given.
class ReadAhead {
public:
    /// The most jobs that wait or run at once.
    static constexpr size_t kMostJobs = 2;

    /// `name` is the thread's, for a profile or `top -H`; it starts with the first job.
    explicit ReadAhead(const char* name) : name_(name) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    /// Waits for the jobs given and ends the thread.
    ~ReadAhead();

    /// Queues `job` behind those given before, once fewer than kMostJobs wait or run. @return its number, which is
    /// never 0; 0 when no thread could be started.
    uint64_t post(std::function<void()> job);

    /// Returns once the job of that number and those before it have ended, so that what they touched is the caller's.
    void waitFor(uint64_t job);

    /// Returns once every job given has ended.
    void wait();

private:
    static void* serve(void* self);
    void serve();

    const char* name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::array<std::function<void()>, kMostJobs> jobs_;  // the job numbered n is at n % kMostJobs
    // The numbers of the last job given and of the last that ended.
    uint64_t posted_ = 0;
    uint64_t ended_ = 0;
    bool ending_ = false;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace nuvorel::host
