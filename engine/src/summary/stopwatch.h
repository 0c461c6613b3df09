#pragma once

#include <chrono>

#include "nuvorel/VsOsal.h"
#include "services/saturate.h"

namespace nuvorel {

/// Runs from its construction.
class Stopwatch {
public:
    std::chrono::microseconds elapsed() const {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
    }

    /// For the log.
    int32_t microseconds() const { return saturate<int32_t>(elapsed().count()); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

/// Adds the time of its scope to a profile.
class [[nodiscard]] Profiled {
public:
    explicit Profiled(vsTimeProfile& profile) : profile_(profile) { profile_.start(); }
    Profiled(const Profiled&) = delete;
    Profiled& operator=(const Profiled&) = delete;
    ~Profiled() { profile_.stop(); }

private:
    vsTimeProfile& profile_;
};

}  // namespace nuvorel
