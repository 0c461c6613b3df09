// The one implementation behind both event queues and both condition variables.
#pragma once

#include <pthread.h>

#include <ctime>
#include <mutex>

#include "nuvorel/VsOsal.h"
#include "nuvorel/event_handler.h"
#include "services/heap.h"
#include "services/log.h"

namespace nuvorel {

/// A condition variable with its own mutex; see CondVar for the operations.
class Condition {
public:
    explicit Condition(Logger log) : log_(log) {}
    // A copied pthread mutex or condition is not usable, and two owners would destroy the same
    // one.
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;
    ~Condition();

    bool init();
    bool signal();
    bool timedwait(unsigned long nanoseconds);

private:
    bool check(const char* call, int result) const;
    bool lock();
    bool unlock();

    Logger log_;
    pthread_mutex_t mutex_{};
    pthread_cond_t condition_{};
    // These two flags record what init() managed to create; the destructor destroys just that.
    bool hasMutex_ = false;
    bool hasCondition_ = false;
};

// Adapts Condition to either interface, turning its bool results into 1 and 0. The log is a
// template argument, so the two variants differ in nothing but interface and destination of
// messages.
template <class Interface, auto& log>
class CondVarImpl final : public Interface, public HeapAllocated {
public:
    uint32_t init() override { return condition_.init(); }
    uint32_t signal() override { return condition_.signal(); }
    uint32_t timedwait(unsigned long nanoseconds) override { return condition_.timedwait(nanoseconds); }

private:
    Condition condition_{log};
};

template <class Event>
struct QueuedEvent : HeapAllocated {
    QueuedEvent(Event queued, void* attribute) : event(queued), attr(attribute) {}

    Event event;
    // Carried as a bare pointer: deleting the node does not free it.
    void* attr;
    QueuedEvent* next = nullptr;
};

template <class Interface, auto& log>
class EventHandlerImpl final : public Interface, public HeapAllocated {
public:
    using Event = typename Interface::Event;
    using Priority = typename Interface::Priority;

    explicit EventHandlerImpl(unsigned long timeoutNanoseconds = 0) : timeout_(timeoutNanoseconds) {
        // The result is not kept. If this fails, events can still be queued and fetched, but
        // posting and waiting answer 0 because the condition can't be locked.
        condition_.init();
    }
    ~EventHandlerImpl() override { EventHandlerImpl::flushEvents(); }

    // A 0 can mean that no node was allocated, or that the event is queued and the signal failed;
    // in the second case it stays in the queue.
    uint32_t postEvent(Event event, void* attr, Priority priority) override {
        return addEventToQueue(event, attr, priority) && setEventSignal();
    }

    // Does not wait. When the queue is empty it returns 0 and leaves both outputs untouched;
    // otherwise the attribute is the caller's to release.
    uint32_t getNextEventInQueue(Event* event, void** attr) override {
        if (event == nullptr || attr == nullptr) return 0;
        const std::lock_guard lock(mutex_);
        if (head_ == nullptr) return 0;
        *event = head_->event;
        *attr = head_->attr;
        dropHead();
        return 1;
    }

    // The attribute must be null or come from wy_malloc, as it is freed with wy_free.
    uint32_t releaseEventAttr(Event, void* attr) override {
        if (attr == nullptr) return 0;
        wy_free(attr);
        return 1;
    }

    // Discards the nodes but not their attributes, which whoever posted them still has to free.
    uint32_t flushEvents() override {
        const std::lock_guard lock(mutex_);
        while (head_ != nullptr) dropHead();
        return 1;
    }

    /// @return 1; 0 when memory is exhausted.
    uint32_t addEventToQueue(Event event, void* attr, Priority priority) {
        auto* node = new Node(event, attr);
        // HeapAllocated's operator new is noexcept, so exhausted memory gives null here instead of
        // an exception.
        if (node == nullptr) return 0;
        const std::lock_guard lock(mutex_);
        if (head_ == nullptr) {
            head_ = tail_ = node;
        } else if (priority == kHighPriority) {
            // Urgent events go to the front, so the latest one comes out first: after normal A and
            // B, then urgent C and D, the order is D, C, A, B. The tail stays as it is.
            node->next = std::exchange(head_, node);
        } else {
            // The exchange makes the node the new tail and yields the old one, whose next then
            // points to the node.
            std::exchange(tail_, node)->next = node;
        }
        return 1;
    }

    uint32_t setEventSignal() { return condition_.signal(); }

    /// Sleeps until the next post, or for the queue's timeout.
    uint32_t waitOnEventSignal() {
        timespec before{};
        timespec after{};
        clock_gettime(CLOCK_REALTIME, &before);
        const bool waited = condition_.timedwait(timeout_);
        clock_gettime(CLOCK_REALTIME, &after);
        // The fields are subtracted separately, so the second number may be negative: from 1 s
        // 900000000 to 3 s 100000000 it logs 2 and -800000000, together 1.2 seconds.
        log("time taken for timedwait = %d secs & %d nano secs", static_cast<int>(after.tv_sec - before.tv_sec),
            static_cast<int>(after.tv_nsec - before.tv_nsec));
        return waited;
    }

private:
    using Node = QueuedEvent<Event>;

    static constexpr Priority kHighPriority{1};

    // Needs a head and the lock. Removing the last node leaves tail_ stale, which addEventToQueue
    // repairs by setting both pointers when head_ is null.
    void dropHead() { delete std::exchange(head_, head_->next); }

    Node* head_ = nullptr;
    Node* tail_ = nullptr;  // meaningful only while there is a head
    // Guards the list alone. Condition has its own mutex, so a sleeping waiter does not hold up
    // posting.
    std::mutex mutex_;
    Condition condition_{log};
    unsigned long timeout_;
};

}  // namespace nuvorel

using krEvent = nuvorel::QueuedEvent<MM_EVENT>;
using vsEvent = nuvorel::QueuedEvent<VS_EVENT>;
using KrCondVarImpl = nuvorel::CondVarImpl<KrCondVar, printf_wy>;
using VsCondVarImpl = nuvorel::CondVarImpl<VsCondVar, printf_vs>;
using KrEventHandlerImpl = nuvorel::EventHandlerImpl<KrEventHandler, printf_wy>;
using VsEventHandlerImpl = nuvorel::EventHandlerImpl<VsEventHandler, printf_vs>;
