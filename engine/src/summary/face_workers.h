// The four threads that look for faces while a clip is being sampled, and the slots that bring them their frames.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "summary/frame_params.h"
#include "summary/scene_scorer.h"
#include "summary/worker_thread.h"

namespace nuvorel {

inline constexpr uint32_t kFaceLimit = 10;

/// Every so many sampled frames one goes to a worker.
inline constexpr uint32_t kDenseFacePeriod = 2;
inline constexpr uint32_t kSparseFacePeriod = 5;
/// Only clips longer than this can be searched sparsely.
inline constexpr uint32_t kLongClip = 120'000;

class FaceWorkers;

/// The argument of a worker's thread. The sampler writes the frame and its time only while the slot is idle.
class VsWorkerSlot {
public:
    int index = 0;
    /// What the sampler gave to FaceWorkers::start.
    const void* context = nullptr;
    HeapArray<uint8_t> frame;
    uint32_t frameTime = 0;
    /// The worker's own until it has ended.
    FrameParams faces;
    bool outOfMemory = false;

    /// For the worker: sleeps until a frame is posted. @return false when it is to end instead.
    bool awaitFrame();
    /// For the worker: it has done with the frame.
    void acknowledge();

private:
    friend class FaceWorkers;

    enum class State { kPosted = 1, kIdle = 7, kExit = 8 };

    FaceWorkers* workers_ = nullptr;
    State state_ = State::kIdle;
    std::condition_variable request_;
    WorkerThread thread_;
};

/// The sampler's side. The workers are stopped at the end of its scope at the latest.
class FaceWorkers {
public:
    explicit FaceWorkers(const Dialect& dialect) : dialect_(dialect) {}
    ~FaceWorkers() { stop(); }

    /// Gives each slot its frame. @return false when memory is exhausted or the size is empty.
    bool vs_vid_allocate_analysis_buffers(AnalysisSize size);

    /// Runs `entry` with each slot. One whose thread cannot be started stays idle for good.
    void start(ThreadEntry entry, const void* context);

    /// @return the next slot in turn; when that stays busy beyond `patience`, whichever is idle first.
    VsWorkerSlot& idleSlot(std::chrono::microseconds patience);

    void post(VsWorkerSlot& slot);

    /// Lets the workers finish what was posted, and joins them.
    void stop();

    /// After stop: appends what they found and orders it by time. @return false when memory ran out, here or there.
    bool collect(FrameParams& faces) const;

    /// For use before start.
    std::span<uint8_t> scratchFrame() { return slots_.front().frame.span(); }

private:
    friend class VsWorkerSlot;

    static constexpr size_t kCount = 4;

    const Dialect& dialect_;
    std::mutex mutex_;  // of the slots' states
    std::condition_variable done_;
    std::array<VsWorkerSlot, kCount> slots_;
    size_t turn_ = 0;
};

}  // namespace nuvorel
