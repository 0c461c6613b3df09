/*
 * Runs a long job on a second thread while the calling thread polls for its end, shows a status
 * line and passes interrupts on. deferInterrupts() blocks SIGINT and SIGTERM, so they stay pending
 * until takeInterrupt() collects them between two polls. No signal handler is involved, so `stop`
 * runs as ordinary code.
 */
#include "supervise.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <future>

namespace {

sigset_t interrupts() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

bool takeInterrupt() {
    const sigset_t signals = interrupts();
    // A zero timeout polls: without a pending signal the call fails at once with -1.
    const timespec noWait{};
    return sigtimedwait(&signals, nullptr, &noWait) > 0;
}

}  // namespace

void deferInterrupts() {
    const sigset_t signals = interrupts();
    // New threads inherit this mask. One started earlier could still take the signal, whose
    // default action ends the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

uint32_t supervise(const char* activity, const std::function<uint32_t()>& work, const std::function<void()>& stop,
                   const std::function<std::string()>& progress) {
    constexpr int kTicksPerSecond = 10;
    const bool onTerminal = isatty(STDERR_FILENO) != 0;
    auto result = std::async(std::launch::async, [&work] {
        pthread_setname_np(pthread_self(), "nv-export");  // the engine's work runs here, for a profile or top -H
        return work();
    });

    bool interrupted = false;
    // The wait is also the clock: at 100 ms a tick, tick 25 shows "2 s".
    for (int tick = 1; result.wait_for(std::chrono::milliseconds(1000 / kTicksPerSecond)) != std::future_status::ready;
         ++tick) {
        const std::string done = progress ? progress() : std::to_string(tick / kTicksPerSecond) + " s";
        if (onTerminal) std::fprintf(stderr, "\r\033[K%s: %s (Ctrl-C stops)", activity, done.c_str());
        interrupted = interrupted || takeInterrupt();
        if (interrupted) stop();  // at every tick, in case the work had not begun at the last one
    }
    if (onTerminal) std::fputs("\r\033[K", stderr);
    // Rethrows here whatever `work` threw on its thread.
    return result.get();
}
