/*
 * Passes frames from one sampler to the worker threads through slots that go from idle to posted
 * and back, until stop sets them to exit. One mutex guards all states; a slot's request_ wakes its
 * worker, and the shared done_ wakes the sampler. Buffers come first, then start, then pairs of
 * idleSlot and post, then stop and collect.
 */
#include "summary/face_workers.h"

namespace nuvorel {

bool VsWorkerSlot::awaitFrame() {
    std::unique_lock lock(workers_->mutex_);
    // The predicate covers spurious wakeups and a frame posted before the worker began to wait.
    request_.wait(lock, [this] { return state_ != State::kIdle; });
    return state_ == State::kPosted;
}

void VsWorkerSlot::acknowledge() {
    const std::lock_guard lock(workers_->mutex_);
    state_ = State::kIdle;
    workers_->done_.notify_one();
}

bool FaceWorkers::vs_vid_allocate_analysis_buffers(AnalysisSize size) {
    for (VsWorkerSlot& slot : slots_) {
        slot.frame = HeapArray<uint8_t>::zeroed(size.bufferBytes());
        if (!slot.frame) {
            dialect_.log("VideoSummary: vs_vid_allocate_analysis_buffers  fail");
            return false;
        }
    }
    return true;
}

void FaceWorkers::start(ThreadEntry entry, const void* context) {
    for (int index = 0; VsWorkerSlot & slot : slots_) {
        slot.index = index++;
        slot.context = context;
        slot.workers_ = this;
        slot.thread_.start(dialect_, entry, &slot, "VSFD", slot.index);
    }
}

VsWorkerSlot& FaceWorkers::idleSlot(std::chrono::microseconds patience) {
    const auto isIdle = [this] { return slots_[turn_].state_ == VsWorkerSlot::State::kIdle; };
    std::unique_lock lock(mutex_);
    done_.wait_for(lock, patience, isIdle);
    done_.wait(lock, [&] {
        // With slot 2 busy, this tries 3, 0 and 1 and comes back to 2, then sleeps until the next
        // acknowledge.
        for (size_t tried = 0; tried < kCount && !isIdle(); ++tried) turn_ = (turn_ + 1) % kCount;
        return isIdle();
    });
    return slots_[std::exchange(turn_, (turn_ + 1) % kCount)];
}

void FaceWorkers::post(VsWorkerSlot& slot) {
    // Without a thread nobody would acknowledge the frame, and stop would wait forever.
    if (!slot.thread_) return;
    const std::lock_guard lock(mutex_);
    slot.state_ = VsWorkerSlot::State::kPosted;
    slot.request_.notify_one();
}

void FaceWorkers::stop() {
    for (VsWorkerSlot& slot : slots_) {
        std::unique_lock lock(mutex_);
        // Setting kExit over a posted frame would lose it, as awaitFrame would then return false.
        done_.wait(lock, [&] { return slot.state_ != VsWorkerSlot::State::kPosted; });
        slot.state_ = VsWorkerSlot::State::kExit;
        slot.request_.notify_one();
    }
    for (VsWorkerSlot& slot : slots_) slot.thread_.join();
}

bool FaceWorkers::collect(FrameParams& faces) const {
    // Reads the workers' lists without the lock, which is sound only once they are joined.
    for (const VsWorkerSlot& slot : slots_) {
        if (slot.outOfMemory) return false;
        for (const VsFrameParam& face : slot.faces) {
            if (!faces.append(face)) return false;
        }
    }
    orderelements(faces, VsOrderMode::kEarliestFirst);
    logParams(dialect_.log, dialect_.faceColumn, faces);
    return true;
}

}  // namespace nuvorel
