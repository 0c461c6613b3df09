/*
 * Measures how long a named piece of work takes, by wall-clock readings at start() and stop(), and
 * logs the totals through printf_vs. Each start() counts one iteration and each stop() adds the
 * time since the latest start() to a running total, so the two are meant to alternate.
 */
#include <sys/time.h>

#include "nuvorel/VsOsal.h"
#include "services/text.h"

vsTimeProfile::vsTimeProfile(const char* name) {
    setName(name);
}

vsTimeProfile::~vsTimeProfile() {
    printf_vs("vsTimeProfile:: %s ~vsTimeProfile()", name_);
    printf_vs("vsTimeProfile:: %s : total count = %d, In destructor till now %u microSeconds", name_, count_,
              totalDuration_);
}

void vsTimeProfile::setName(const char* name) {
    // A null name becomes an empty one, and a name longer than name_ is cut to fit.
    nuvorel::copyText(name_, name != nullptr ? name : "");
}

void vsTimeProfile::start() {
    ++count_;
    start_ = now();
    printf_vs("vsTimeProfile:: %s : profiling start ,iteratoion = %d", name_, count_);
}

void vsTimeProfile::stop() {
    stop_ = now();
    const uint32_t seconds = static_cast<uint32_t>(stop_.seconds) - static_cast<uint32_t>(start_.seconds);
    lastDurationParts_ = {static_cast<int32_t>(seconds), stop_.microseconds - start_.microseconds};
    // The microsecond difference may be negative, and the unsigned sum wraps back to the right
    // value. From 10 s 900000 to 12 s 100000 the parts are 2 and -800000, which gives 1200000.
    lastDuration_ = seconds * 1'000'000 + static_cast<uint32_t>(lastDurationParts_.microseconds);
    totalDuration_ += lastDuration_;
    printf_vs("vsTimeProfile:: %s : profiling stop ,iteratoion = %d", name_, count_);
}

// Leaves start_ alone, so a measurement that is under way still ends with its full length.
void vsTimeProfile::reset() {
    count_ = 0;
    totalDuration_ = 0;
}

// Covers finished measurements; one that has started and not stopped is not included.
uint32_t vsTimeProfile::getDurationTillNow() const {
    return totalDuration_;
}

void vsTimeProfile::printDurationTillNow() const {
    printf_vs("vsTimeProfile:: %s : total count = %d . Total Duration till now %u microSeconds", name_, count_,
              totalDuration_);
}

vsTimeProfile::Instant vsTimeProfile::now() {
    timeval time{};
    gettimeofday(&time, nullptr);
    return {static_cast<int32_t>(time.tv_sec), static_cast<int32_t>(time.tv_usec)};
}
