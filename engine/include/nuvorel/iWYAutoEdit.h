// Auto-edit: turns a storyboard into a shorter one, ready for VT_Edit, by running the summarizer over its files.
//
//     createInstanceAutoEdit, { setConfig, startProcessing, Get_Video_Summary }, deleteInstanceAutoEdit
//
// One thread makes these calls; any thread may call stopProcessing meanwhile. Frames are shrunk on the 2-D block, so
// createPP must have found one, and nothing else may use it during a run. Times are in milliseconds.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/result_codes.h"
#include "nuvorel/storyboard.h"

class NUVOREL_API iWYAutoEdit {
public:
    /// @return a service that is the caller's until deleteInstanceAutoEdit; null when memory is exhausted.
    static iWYAutoEdit* createInstanceAutoEdit();
    /// Null is ignored. The summary is not freed. @return 1.
    static uint32_t deleteInstanceAutoEdit(iWYAutoEdit* service);
    /// Frees a storyboard that the engine built and clears the pointer. Either may be null. @return 1.
    static uint32_t Free_Video_Summary_Elements(structTranscodeElement** storyboard);

    /// Prepares one run. `in` stays the caller's and must live until the run ends. The summary is cut to the beats of
    /// the music in its pTrack2_AEffectElements, and the run shortens the first item there to `SummaryDuration`.
    /// `inMode` is the weight of faces, which the summarizer does not find: 0 to 99 give the same, and 100 fails the
    /// run. A `Theme` other than 0 asks for one unbroken piece of the first item, from its strongest scene change on.
    /// @return 1; 2 null or a mode above 100; 51 while running.
    virtual uint32_t setConfig(structTranscodeElement* in, uint32_t SummaryDuration, uint32_t inMode,
                               uint32_t Theme) = 0;

    /// Makes the summary on the calling thread.
    /// @return 1; 3 or 17 memory is exhausted; 18 a frame could not be decoded or converted; 28 stopped; 47 mode 100,
    /// a duration of 0, no items, or a path that is null or too long; 51 not configured; what a track failed with.
    virtual uint32_t startProcessing() = 0;

    /// Has the running startProcessing answer 28, unless it has nearly finished. Does not wait, and does nothing
    /// outside a run. @return 1; 3 when an event queue could not be made.
    virtual uint32_t stopProcessing() = 0;

    /// @return the last run's storyboard, which is the caller's until Free_Video_Summary_Elements; null when the run
    /// failed. It has only videos and stills, and no transitions.
    virtual structTranscodeElement* Get_Video_Summary() = 0;

    virtual ~iWYAutoEdit() = default;
};
