// The procedural summarizer: turns a storyboard into a shorter one by faces and scene changes, and keeps every part
// that a narration covers.
//
//     get_instance_summarizer, [Get_Video_Summary_Optimal_Time], Set_And_Start_Video_Summarizer, Get_Video_Summary,
//     Free_Video_Summary_Elements, Delete_Video_Summarizer_Instance
//
// An instance serves one run. One thread makes these calls; any thread may call Stop_Video_Summarizer meanwhile.
// Frames are shrunk on the 2-D block, so createPP must have found one, and nothing else may use it during a run. Faces
// are looked for when $ANDROID_ROOT/usr/share/bmd/RFFstd_501.bmd holds a model. Times are in milliseconds.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/result_codes.h"
#include "nuvorel/storyboard.h"

struct VideoSummarizerInstance;

extern "C" {

/// @return an instance that is the caller's until Delete_Video_Summarizer_Instance; null when memory is exhausted.
NUVOREL_API VideoSummarizerInstance* get_instance_summarizer();

/// @return a length to propose for a summary of the videos, stills and transitions of `input`; 47 for a null pointer
/// or an instance that is not idle. The second argument is ignored.
NUVOREL_API uint32_t Get_Video_Summary_Optimal_Time(const structTranscodeElement* input, uint32_t ignored,
                                                    VideoSummarizerInstance* instance);

/// Makes a summary of about `duration` on the calling thread; 100 - `mode` percent of its chunks may be chosen by
/// faces. The narrations are the items of pTrack0_AEffectElements, in order. `input` stays the caller's; the run
/// writes the storyboard times of its pVideoElements.
/// @return 1; 18 a clip could not be opened, decoded or converted; 28 stopped; 47 a null pointer, an instance that is
/// not idle or has run before, or memory is exhausted.
NUVOREL_API int32_t Set_And_Start_Video_Summarizer(structTranscodeElement* input, uint32_t duration, uint32_t mode,
                                                   VideoSummarizerInstance* instance);

/// Stops the run and waits for its end. An instance that is stopped while idle refuses to run. @return 1; 47 null.
NUVOREL_API int32_t Stop_Video_Summarizer(VideoSummarizerInstance* instance);

/// @return the summary, which is the caller's to free; empty before the run, null after one that failed or was stopped.
NUVOREL_API structTranscodeElement* Get_Video_Summary(VideoSummarizerInstance* instance);

/// Frees a storyboard that the engine built and clears the pointer. Either may be null. @return 1.
NUVOREL_API int32_t Free_Video_Summary_Elements(structTranscodeElement** storyboard);

/// Clears the pointer too, but does not free the summary. No other call may be in progress. @return 1; 47 null.
NUVOREL_API int32_t Delete_Video_Summarizer_Instance(VideoSummarizerInstance** instance);
}
