/*
 * Measures our work against a peer's and prints the ratio of the two as a table row. compare() and
 * report() leave their figures in the benchmark's counters and the unit in its label, and
 * RatioReporter reads them back by the same names after the run. A benchmark that ends without an
 * error must therefore have called one of the two, or the lookup of a counter throws. main()
 * installs the reporter and turns errors into the exit code.
 */
#include "support/comparison.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace nuvorel::bench {
namespace {

// User and system time together: 2 s and 500,000 us give 2000 + 500 = 2500 ms.
double cpuMilliseconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return 1e3 * static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-3 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

double milliseconds(Clock clock) {
    // The system adds a child's time only once the child has ended and been waited for, so the
    // work being timed must wait for its commands before it returns.
    if (clock == Clock::kCpu) return cpuMilliseconds(RUSAGE_SELF) + cpuMilliseconds(RUSAGE_CHILDREN);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double timeOf(Clock clock, const std::function<void()>& work) {
    const double start = milliseconds(clock);
    work();
    return milliseconds(clock) - start;
}

void setCounters(benchmark::State& state, double target, double ours, double peer, const char* unit) {
    state.counters["ours"] = ours;
    state.counters["peer"] = peer;
    state.counters["target"] = target;
    state.SetLabel(unit);
}

/// Prints a row for each comparison, under the heading that scripts/bench.sh prints.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const char* name = run.run_name.function_name.c_str();
            // A run that stopped with an error may have no counters, so it has to be skipped
            // before they are looked up.
            if (run.error_occurred) {
                std::printf("%-44s %s\n", name, run.error_message.c_str());
                failed_ = true;
                continue;
            }
            const double ours = run.counters.at("ours");
            const double peer = run.counters.at("peer");
            const double target = run.counters.at("target");
            const char* unit = run.report_label.c_str();
            // 30 ms against 20 ms prints 1.50, which misses a target of 1.0; a ratio equal to the
            // target still meets it. A miss only marks the row and does not set `failed_`.
            std::printf("%-44s %9.1f %-2s %9.1f %-2s %8.2f %8.2f%s\n", name, ours, unit, peer, unit, ours / peer,
                        target, ours / peer > target ? "  missed" : "");
        }
    }

    bool failed() const { return failed_; }

private:
    bool failed_ = false;
};

}  // namespace

void compare(benchmark::State& state, Clock clock, double target, const std::function<void()>& ours,
             const std::function<void()>& peer) {
    double ourBest = INFINITY;
    double peerBest = INFINITY;
    // Both sides run in every round, so a slow spell of the machine tends to hit both. The
    // smallest time is kept because other load can only lengthen a round.
    while (state.KeepRunning()) {
        ourBest = std::min(ourBest, timeOf(clock, ours));
        peerBest = std::min(peerBest, timeOf(clock, peer));
    }
    setCounters(state, target, ourBest, peerBest, "ms");
}

void report(benchmark::State& state, double target, double ours, double peer, const char* unit) {
    // Google Benchmark insists that the loop runs to its end, even though there is nothing to
    // time.
    while (state.KeepRunning()) {
    }
    setCounters(state, target, ours, peer, unit);
}

}  // namespace nuvorel::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    nuvorel::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The fixtures are made with the tests' support code, which reports its failures to GoogleTest.
    return reporter.failed() || ::testing::UnitTest::GetInstance()->Failed() ? 1 : 0;
}
