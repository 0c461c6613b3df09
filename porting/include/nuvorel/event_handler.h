// Prioritised queues of control events and the condition variables they ring. The Kr classes serve the export and
// auto-edit and log through printf_wy; the Vs classes serve the summarizer and log through printf_vs.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

enum MM_EVENT : uint32_t {
    MM_EXPORT_PAUSE = 0,
    MM_EXPORT_STOP = 1,
    MM_EXPORT_RESUME = 2,
    MM_AUTOEDIT_STOP = 5,
};

enum MM_PRIORITY : uint32_t {
    MM_PRIORITY_NORMAL = 0,
    MM_PRIORITY_HIGH = 1,
};

enum VS_EVENT : uint32_t {
    VS_EVENT_STOP = 0,
};

enum VS_PRIORITY : uint32_t {
    VS_PRIORITY_NORMAL = 0,
    VS_PRIORITY_HIGH = 1,
};

namespace nuvorel {

/// Any thread may post; one thread polls.
template <class EventType, class PriorityType>
class NUVOREL_API EventHandler {
public:
    using Event = EventType;
    using Priority = PriorityType;

    virtual ~EventHandler() = default;

    /// Queues the event: in front of all others at high priority, else behind them. `attr` is null or from wy_malloc.
    /// @return 1; 0 when memory is exhausted, or when the event was queued but the condition could not be rung.
    virtual uint32_t postEvent(Event event, void* attr, Priority priority) = 0;

    /// Takes the first event and never blocks. Its attribute is now the caller's, to pass to releaseEventAttr.
    /// @return 1; 0, with nothing stored, when the queue is empty or a pointer is null.
    virtual uint32_t getNextEventInQueue(Event* event, void** attr) = 0;

    /// @return 1 freed; 0 when `attr` is null.
    virtual uint32_t releaseEventAttr(Event event, void* attr) = 0;

    /// Drops every queued event, without freeing attributes. @return 1.
    virtual uint32_t flushEvents() = 0;
};

/// A condition without a predicate: a signal that finds nobody waiting is lost.
class NUVOREL_API CondVar {
public:
    virtual ~CondVar() = default;

    /// Must come first. @return 1, or 0 on failure.
    virtual uint32_t init() = 0;

    /// Wakes one waiter. @return 1; 0 when the mutex failed.
    virtual uint32_t signal() = 0;

    /// @return 1 when woken or timed out; 0 when the mutex failed.
    virtual uint32_t timedwait(unsigned long nanoseconds) = 0;
};

}  // namespace nuvorel

// Each getObject answers a new object that the caller deletes, or null when memory is exhausted.

class NUVOREL_API KrEventHandler : public nuvorel::EventHandler<MM_EVENT, MM_PRIORITY> {
public:
    static KrEventHandler* getObject(unsigned long timeoutNanoseconds);
};

class NUVOREL_API VsEventHandler : public nuvorel::EventHandler<VS_EVENT, VS_PRIORITY> {
public:
    static VsEventHandler* getObject(unsigned long timeoutNanoseconds);
};

class NUVOREL_API KrCondVar : public nuvorel::CondVar {
public:
    static KrCondVar* getObject();
};

class NUVOREL_API VsCondVar : public nuvorel::CondVar {
public:
    static VsCondVar* getObject();
};
