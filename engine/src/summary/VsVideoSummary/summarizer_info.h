// What the summarizer class knows between init and deInit.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "nuvorel/event_handler.h"
#include "nuvorel/iVsVideoSummary.h"
#include "nuvorel/storyboard.h"
#include "nuvorel/vsEmotionDetectAbstraction.h"
#include "services/heap.h"
#include "services/text.h"
#include "summary/frame_params.h"
#include "summary/linked.h"

namespace nuvorel {

/// Registered inputs in their order, each with its own copy of the caller's record and with what its analysis found.
template <class Info, class Findings>
class InputList {
public:
    struct Input : HeapAllocated {
        Info info{};
        char path[kElementPathBytes] = {};
        Findings findings;
        Input* next = nullptr;
    };

    InputList() = default;
    InputList(const InputList&) = delete;
    InputList& operator=(const InputList&) = delete;
    ~InputList() {
        for (Input& input : *this) delete &input;
    }

    /// @return null when memory is exhausted.
    Input* append(const Info& info) {
        auto* input = new Input;
        if (input == nullptr) return nullptr;
        copyText(input->path, info.pcInpFileName);
        input->info = info;
        input->info.pcInpFileName = input->path;
        return *std::exchange(end_, &input->next) = input;
    }

    bool empty() const { return head_ == nullptr; }
    auto begin() const { return Linked(head_).begin(); }
    auto end() const { return Linked(head_).end(); }

private:
    Input* head_ = nullptr;
    Input** end_ = &head_;
};

using VsVideoMediaInfoList = InputList<VsSumVideoMediaInfo, ClipScores>;
using VsAudioMediaInfoList = InputList<VsSumAudioMediaInfo, FrameParams>;

/// A stop stays pending until an operation has answered 28 for it. That rests on a flag, since posting can fail.
class StopRequest {
public:
    bool hasQueue() const { return events_ != nullptr; }

    void raise() {
        if (events_) events_->postEvent(VS_EVENT_STOP, nullptr, VS_PRIORITY_NORMAL);
        pending_ = true;
    }

    bool isPending() const { return pending_; }

    void clear() {
        pending_ = false;
        if (events_) events_->flushEvents();
    }

private:
    const std::unique_ptr<VsEventHandler> events_{VsEventHandler::getObject(0)};
    std::atomic<bool> pending_ = false;
};

struct Summarizer_info : HeapAllocated {
    uint32_t duration = 0;
    VsThemeWeights weights{};
    uint32_t faceExposure = 0;  ///< The percentage of chunks to choose by faces.
    VsMaSummaryMode faceMode = VS_MA_MODE_NONE;

    VsPullVideoFrame pullVideo = nullptr;
    VsReleaseFrame releaseVideo = nullptr;
    VsPullAudioFrame pullAudio = nullptr;
    VsReleaseFrame releaseAudio = nullptr;
    void* application = nullptr;

    VsVideoMediaInfoList clips;
    VsAudioMediaInfoList music;

    /// How long the analysis waits for one face worker before it turns to the others.
    std::chrono::microseconds mainThreadWait{1000};
    std::atomic<bool> busy = false;
    StopRequest stop;
};

}  // namespace nuvorel
