#include "blit/machine/helpers.h"

#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace nuvorel::blit {
namespace {

/// The helpers live as long as the process, so they are never joined: a process may end while they sleep.
class Helpers {
public:
    Helpers() {
        for (int lane = 1; lane < kLanes; ++lane) {
            lanes_[lane] = {this, lane};
            pthread_t thread{};
            if (pthread_create(&thread, nullptr, &Helpers::serve, &lanes_[lane]) != 0) continue;
            char name[16];
            std::snprintf(name, sizeof name, "nv-blit-%d", lane);
            pthread_setname_np(thread, name);
            pthread_detach(thread);
        }
    }

    void spread(int count, const std::function<void(int, int)>& task) {
        const std::lock_guard turn(turn_);
        {
            const std::lock_guard lock(mutex_);
            task_ = &task;
            count_ = count;
            next_ = 0;
            unfinished_ = count;
            ++generation_;
        }
        wake_.notify_all();
        work(0);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return unfinished_ == 0; });
        task_ = nullptr;
    }

private:
    struct Lane {
        Helpers* helpers = nullptr;
        int number = 0;
    };

    static void* serve(void* argument) {
        const auto& lane = *static_cast<Lane*>(argument);
        lane.helpers->serve(lane.number);
        return nullptr;
    }

    [[noreturn]] void serve(int lane) {
        uint64_t seen = 0;
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return generation_ != seen; });
            seen = generation_;
            lock.unlock();
            work(lane);
            lock.lock();
        }
    }

    /// Takes tasks until none is left. A helper that wakes late finds none, or those of a later call.
    void work(int lane) {
        std::unique_lock lock(mutex_);
        while (task_ != nullptr && next_ < count_) {
            const int index = next_++;
            const auto* task = task_;
            lock.unlock();
            (*task)(index, lane);
            lock.lock();
            if (--unfinished_ == 0) done_.notify_one();
        }
    }

    Lane lanes_[kLanes];
    std::mutex turn_;  // one caller at a time
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int, int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int unfinished_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace

void spread(int count, const std::function<void(int, int)>& task) {
    if (count <= 1) {
        if (count == 1) task(0, 0);
        return;
    }
    static Helpers* const helpers = new Helpers;  // outlives every caller, even one at the process's exit
    helpers->spread(count, task);
}

}  // namespace nuvorel::blit
