#pragma once

#include <pthread.h>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace nuvorel::host {

/// A thread of a decoder's own that makes the next frame while the reader works on the last one, as a device's
/// decoder goes on beside the CPU. It runs one job at a time.
class ReadAhead {
public:
    /// `name` is the thread's, for a profile or `top -H`; it starts with the first job.
    explicit ReadAhead(const char* name) : name_(name) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    /// Waits for the job and ends the thread.
    ~ReadAhead();

    /// Starts `job` once the one before has ended. @return false when no thread could be started.
    bool start(std::function<void()> job);

    /// Returns once no job is running, so that whatever the job touched is the caller's again.
    void wait();

private:
    static void* serve(void* self);
    void serve();

    const char* name_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> job_;  // while it is to run or running
    bool ending_ = false;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace nuvorel::host
