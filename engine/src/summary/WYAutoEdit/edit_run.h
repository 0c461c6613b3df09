#pragma once

#include <cstdint>
#include <functional>

#include "nuvorel/iVsVideoSummary.h"
#include "services/heap.h"
#include "summary/WYAutoEdit/media_feed.h"
#include "summary/storyboards.h"

namespace nuvorel {

/// What setConfig was given.
struct EditConfig {
    structTranscodeElement* input = nullptr;
    uint32_t duration = 0;
    uint32_t mode = 0;
    bool theme = false;
};

/// Takes a fresh summarizer through one run of auto-edit, and at the end of its scope frees what that holds.
class EditRun {
public:
    EditRun(const EditConfig& config, iVsVideoSummary& summarizer) : config_(config), summarizer_(summarizer) {}
    EditRun(const EditRun&) = delete;
    EditRun& operator=(const EditRun&) = delete;
    ~EditRun();

    /// Each answers as iWYAutoEdit::startProcessing. Between the two the summarizer begins to take stops.
    uint32_t init();
    /// Stores the summary in `output` when it succeeds.
    uint32_t summarize(StoryboardPtr& output);

private:
    uint32_t registerMusic(const sElement& item);
    uint32_t registerClip(const sElement& item);
    uint32_t buildOutput(const VsVideoSummaryList* chunks, StoryboardPtr& output) const;
    bool appendTheme(const VsVideoSummaryList* chunks, StoryboardBuilder& builder) const;

    const EditConfig config_;
    iVsVideoSummary& summarizer_;
    VsVideoSummaryInfo** result_ = nullptr;
    MediaFeed feed_;
    /// The items by the ids under which they were registered. Their own group ids need not be unique.
    HeapVector<std::reference_wrapper<const sElement>> items_;
};

}  // namespace nuvorel
