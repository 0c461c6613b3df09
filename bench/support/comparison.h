// Every figure is a ratio to a peer that did the same work in the same run, so that it says something on any machine.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>

/// Defines a comparison; the body sees `state` and ends in compare() or report().
#define NUVOREL_COMPARISON(name)                          \
    static void name(benchmark::State& state);            \
    BENCHMARK(name)->Iterations(nuvorel::bench::kRounds); \
    static void name(benchmark::State& state)

namespace nuvorel::bench {

inline constexpr int kRounds = 5;

enum class Clock {
    kWall,
    kCpu,  ///< Of this process and of the commands that it runs.
};

/// Times both sides in turn and reports the best round of each. `target` is the highest ratio we aim for.
void compare(benchmark::State& state, Clock clock, double target, const std::function<void()>& ours,
             const std::function<void()>& peer);

/// Reports figures that were measured some other way, such as memory.
void report(benchmark::State& state, double target, double ours, double peer, const char* unit);

}  // namespace nuvorel::bench
