/*
 * Reads the wall clock in several forms, sleeps, draws random numbers and makes time-stamped
 * temporary file names. The clock readings all start from gettimeofday, so a change of the system
 * time moves them, backwards too. The name makers keep their counter and text in static objects
 * without a lock, so callers must not share one family of names between threads.
 */
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "nuvorel/VsOsal.h"
#include "nuvorel/wys_util.h"

namespace {

constexpr uint32_t kTickOriginSeconds = 1272973090;

timeval wallClock() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return now;
}

class TemporaryNames {
public:
    char* next(const char* directory, const char* extension) {
        if (directory == nullptr) return nullptr;
        TmDateTime now{};
        get_time(&now);
        // tm counts months from 0 and years from 1900, hence the + 1 and the % 100: 5 March 2024
        // at 14:07:09 with counter 0 and ".mp4" gives "030524140709_0.mp4".
        const int length =
            std::snprintf(name_, sizeof name_, "%02d%02d%02d%02d%02d%02d_%d%s", now.month + 1, now.day, now.year % 100,
                          now.hour, now.minute, now.second, counter_, extension != nullptr ? extension : "");
        if (length < 0 || static_cast<size_t>(length) >= sizeof name_) return nullptr;
        // Runs from 0 to 100 and starts again, which keeps names made within the same second apart
        // until it wraps.
        counter_ = counter_ == kLastCount ? 0 : counter_ + 1;
        return name_;
    }

private:
    static constexpr int kLastCount = 100;

    int counter_ = 0;
    char name_[1028] = {};
};

// Two objects, so that a name from one family survives calls to the other. It is overwritten by
// the next call in its own family.
TemporaryNames engineNames;
TemporaryNames summarizerNames;

}  // namespace

double get_time() {
    const timeval now = wallClock();
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_usec) / 1e6;
}

void get_time(TmDateTime* now) {
    const time_t seconds = wallClock().tv_sec;
    tm local{};
    localtime_r(&seconds, &local);
    *now = {local.tm_year, local.tm_mon, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

uint32_t wy_getTickCount() {
    TmDateTime now{};
    get_time(&now);
    return now.second * 1000;
}

uint32_t vt_get_system_tick() {
    const timeval now = wallClock();
    // Unsigned arithmetic wraps after 2^32 milliseconds, about 49.7 days. A time 2 s and 345,678
    // µs past the origin gives 2345.
    return (static_cast<uint32_t>(now.tv_sec) - kTickOriginSeconds) * 1000 + static_cast<uint32_t>(now.tv_usec / 1000);
}

void wy_sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

float wy_normalized_rand() {
    // The largest draws would round up to 1 in single precision.
    constexpr float kJustBelowOne = 1.0F - 0x1p-24F;
    return std::min(static_cast<float>(std::rand() / (RAND_MAX + 1.0)), kJustBelowOne);
}

void* WYS_getdate(void* value) {
    return value;
}

char* VT_get_tempfilename_time(const char* directory, const char* extension) {
    return engineNames.next(directory, extension);
}

char* VS_get_tempfilename_time(const char* directory, const char* extension) {
    return summarizerNames.next(directory, extension);
}
