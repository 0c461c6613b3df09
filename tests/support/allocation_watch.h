#pragma once

#include <gtest/gtest.h>

#include <cstddef>

namespace nuvorel::test {

/// While it lives, counts the engine's allocations on all threads and can fail one of them. Shared libraries (the host
/// platform, libjpeg, the standard containers) are not seen. One watch at a time.
class AllocationWatch {
public:
    /// Fails allocation number `failing`, counted from 1; none for 0.
    explicit AllocationWatch(size_t failing = 0);
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    ~AllocationWatch();

    /// The allocations asked for so far.
    size_t count() const;
    /// Whether the chosen allocation was reached and refused.
    bool failed() const;
    /// The blocks allocated under this watch and not yet freed.
    size_t liveBlocks() const;
    /// The most bytes that such blocks held at one time.
    size_t peakBytes() const;
};

/// Runs `scenario(watch)` with its first allocation failing, then its second and so on, and last with none failing.
/// Every run must free all that it allocated.
template <class Scenario>
void failEachAllocation(Scenario scenario) {
    for (size_t failing = 1; !::testing::Test::HasFailure(); ++failing) {
        SCOPED_TRACE(::testing::Message() << "failing allocation " << failing);
        const AllocationWatch watch(failing);
        scenario(watch);
        EXPECT_EQ(watch.liveBlocks(), 0U);
        if (!watch.failed()) {
            EXPECT_GT(failing, 1U) << "the scenario allocates nothing";
            return;
        }
    }
}

}  // namespace nuvorel::test
