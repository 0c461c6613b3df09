/*
 * Covers the event queues and the condition variable: delivery order, posting from several
 * threads, allocation failure and timed waits. A post returns 1 when it is accepted, and
 * getNextEventInQueue returns 0 at once when nothing is queued, so consumers poll. An attribute is
 * a heap block that travels with its event; whoever takes the event gives the block back through
 * releaseEventAttr.
 */
#include <gmock/gmock.h>

#include <chrono>
#include <memory>
#include <thread>

#include "services/event_queue.h"
#include "support/allocation_watch.h"
#include "support/log_capture.h"

namespace nuvorel::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Empties the queue and returns the events in delivery order. The attributes are dropped, so it
// suits events posted with a null attribute.
std::vector<uint32_t> drain(KrEventHandler& queue) {
    std::vector<uint32_t> events;
    MM_EVENT event{};
    void* attr = nullptr;
    while (queue.getNextEventInQueue(&event, &attr)) events.push_back(event);
    return events;
}

// A high-priority event goes ahead of what is waiting, earlier high ones included, so 3 precedes
// 1. Others keep their posting order, and the unlisted priority 7 counts as normal.
TEST(EventQueue, NewestHighPriorityEventComesFirst) {
    const std::unique_ptr<KrEventHandler> queue(KrEventHandler::getObject(0));
    const auto post = [&](uint32_t event, MM_PRIORITY priority) {
        EXPECT_EQ(queue->postEvent(MM_EVENT{event}, nullptr, priority), 1U);
    };
    post(1, MM_PRIORITY_HIGH);
    post(2, MM_PRIORITY_NORMAL);
    post(3, MM_PRIORITY_HIGH);
    post(4, MM_PRIORITY{7});
    // A call without output pointers must fail without taking an event, since the drain below
    // still expects all four.
    EXPECT_EQ(queue->getNextEventInQueue(nullptr, nullptr), 0U);
    EXPECT_THAT(drain(*queue), ElementsAre(3, 1, 2, 4));

    // Flushing discards event 5 but leaves the queue ready for event 6.
    post(5, MM_PRIORITY_NORMAL);
    queue->flushEvents();
    EXPECT_THAT(drain(*queue), IsEmpty());
    post(6, MM_PRIORITY_NORMAL);
    EXPECT_THAT(drain(*queue), ElementsAre(6));
}

TEST(EventQueue, APollerLosesNothingThatProducersPost) {
    constexpr uint32_t kProducers = 4;
    constexpr uint32_t kPosts = 2000;
    const std::unique_ptr<VsEventHandler> queue(VsEventHandler::getObject(0));
    // Declared after the queue, so the threads are joined before the queue is destroyed.
    std::vector<std::jthread> producers;
    for (uint32_t producer = 0; producer < kProducers; ++producer) {
        producers.emplace_back([&queue, producer] {
            for (uint32_t n = 0; n < kPosts; ++n) {
                queue->postEvent(VS_EVENT{producer}, wy_memcpy(wy_malloc(sizeof n), &n, sizeof n), VS_PRIORITY_NORMAL);
            }
        });
    }
    uint32_t expected[kProducers] = {};
    // An empty queue just means another try; the loop ends once all 8000 events have been taken.
    for (uint32_t taken = 0; taken < kProducers * kPosts;) {
        VS_EVENT event{};
        void* attr = nullptr;
        if (!queue->getNextEventInQueue(&event, &attr)) continue;
        // The event number names the producer and the attribute holds its counter, so this checks
        // that one producer's events stay in order, however the four interleave.
        EXPECT_EQ(*static_cast<uint32_t*>(attr), expected[event]++);
        EXPECT_EQ(queue->releaseEventAttr(event, attr), 1U);
        ++taken;
    }
}

TEST(EventQueue, ReportsExhaustedMemory) {
    failEachAllocation([](const AllocationWatch& watch) {
        const std::unique_ptr<KrEventHandler> queue(KrEventHandler::getObject(0));
        // A queue that could not be created and a post that was refused both count as not posted,
        // and one of them must happen exactly when an allocation failed.
        const bool posted = queue && queue->postEvent(MM_EXPORT_STOP, nullptr, MM_PRIORITY_HIGH) == 1;
        EXPECT_NE(posted, watch.failed());
    });
}

TEST(CondVar, ForgetsSignalsAndWaitsItsWholeTime) {
    const std::unique_ptr<VsCondVar> condition(VsCondVar::getObject());
    EXPECT_EQ(condition->signal(), 0U);
    ASSERT_EQ(condition->init(), 1U);
    // Nobody is waiting, so this signal is lost; if it were remembered, the wait below would
    // return early.
    EXPECT_EQ(condition->signal(), 1U);

    const LogCapture log;
    const auto start = std::chrono::system_clock::now();
    EXPECT_EQ(condition->timedwait(999'999'999), 1U);  // carries into the seconds
    EXPECT_GE(std::chrono::system_clock::now() - start, std::chrono::nanoseconds(999'999'999));
    // On Linux 110 is ETIMEDOUT. The wait still returns 1, so the timeout shows in the log and not
    // in the result.
    EXPECT_EQ(log.lines(),
              (std::vector<LogCapture::Line>{{6, "vs_ENGINE", "signal pthread_cond_timedwait timed out ret = 110 "}}));

    EXPECT_EQ(KrEventHandlerImpl(1000).waitOnEventSignal(), 1U);
    EXPECT_TRUE(log.contains("time taken for timedwait"));
}

}  // namespace
}  // namespace nuvorel::test
