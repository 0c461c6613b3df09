// The export of a storyboard to an MP4/3GP file, and its control from other threads.
//
// One export runs at a time, after createPP has found a back end: a VT_Edit called while another runs answers 51 at
// once and touches nothing, neither the running export nor its own output. Results are those of result_codes.h.
#pragma once

#include <atomic>
#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/event_handler.h"
#include "nuvorel/export_properties.h"
#include "nuvorel/result_codes.h"
#include "nuvorel/storyboard.h"

/// Exports the storyboard's video list on the calling thread, with one more thread of its own, and returns when the
/// file is complete or the export has failed or been stopped. The storyboard is only read. Of the request it changes
/// the audio codec, to AMR-NB when the first clip has no audio, and in sound-scene mode the icon path's buffer.
/// AAC takes the first clip's channels and the rate of AAC's own nearest to the first clip's; every clip's sound is
/// converted to that rate.
///
/// An item whose pass fails does not end the list, and unless it is the last one the file stays. After any other
/// failure past the checks of 2, 4 and 10, and after a stop, the output is removed. The first failure is the result.
/// A sample of an item's sound that its file cannot read or its decoder cannot decode is passed over, with silence in
/// its place, and does not change the result; GetLostAudioTime tells how much of each item's sound is silent so.
/// @return 1 done;
///   2 a null argument or file name, an empty list, a frame rate of 0, an output above 2,764,800 pixels or one that is
///     also an input; MPEG-4 output; an item that ends at 0; a still behind a clip; no frame to write;
///   3 or 17 out of memory; 4 no encoder for that size; 5 none of an item's audio can be decoded; 10 no temporary
///   directory; 19 converting or encoding failed; 21 or 35 writing or closing the file failed; 23 it could not be
///   created; 24 an encoder or an item's audio did not open; 28 or 29 stopped; 44 an item's file did not open; 51
///   another export was running.
NUVOREL_API uint32_t VT_Edit(const structTranscodeElement* storyboard, const char* outputPath,
                             VT_file_properties* request);

/// Stops the running export and returns when it has ended; at once when there is none. From any other thread.
NUVOREL_API void VT_end_av_transcoding();

enum WY_enumExportState : uint32_t {
    WY_EXPORT_IDLE = 0,
    WY_EXPORT_PROGRESS = 1,
    WY_EXPORT_PAUSED = 2,
};

/// Any thread may ask.
NUVOREL_API WY_enumExportState GetExportState();

/// How far the running export has come: where on the film's time line the last frame that it gave the video encoder
/// lies, in milliseconds; 0 before its first frame. Any thread may ask. After the export, until the next one starts, it
/// answers for the last frame.
NUVOREL_API uint32_t GetExportedTime();

/// How much of an item's sound the last export passed over, from the first sample that could not be read or decoded to
/// the next that could, or to the end of the item's window, and wrote as silence. Ask on the thread that called
/// VT_Edit, once it has returned.
/// @return milliseconds of the window of the item at `index`, counted from 0 in list order; 0 for an item that lost
/// nothing, that the export did not reach or that the list does not have, and beyond the first 1024 items.
NUVOREL_API uint32_t GetLostAudioTime(uint32_t index);

/// The running export's queue, for MM_EXPORT_PAUSE and MM_EXPORT_RESUME; null while none runs. Any thread may load it
/// and post to what it got, even if the export has ended meanwhile: such an event is dropped. A pause closes the clip
/// being decoded, and the resume goes on with its next frame.
///
/// A queue that the application stores here itself is used by the next export and deleted at that export's end.
NUVOREL_API extern std::atomic<KrEventHandler*> eventHdler;

/// 0 from the start of VT_Edit to its return, else 1.
NUVOREL_API extern std::atomic<uint8_t> vt_end_reached;

enum WY_enumUserInteraction : uint32_t {
    WY_EXPORT_NONE = 0,
    WY_EXPORT_USER_STOP = 1,
};

/// WY_EXPORT_USER_STOP from a stop call until one of the passes has reported it.
NUVOREL_API extern std::atomic<uint32_t> VT_userInteration_flag;

// The state machine, for whoever drives the passes without VT_Edit.

/// @return 1 when the state may move to `next`: from idle to progress, or from either other state to any other. Else 0.
NUVOREL_API uint32_t IsValidState(WY_enumExportState next);
/// Stores the state unchecked. @return 1.
NUVOREL_API uint32_t SetExportState(WY_enumExportState state);

/// Acts on the next event, and sleeps for as long as the export is paused. A stop shows as the idle state.
/// @return 1; 0, which also means stop, when there is no queue.
NUVOREL_API uint32_t HandleExportEvents();
/// The same, but a pause closes the context's tracks, and the resume opens `item` again at `startTime`.
NUVOREL_API uint32_t HandleExportEventsExt(WY_ContextInfo* context, uint32_t startTime, const sElement* item);

/// Hooks that only write to the log. All answer 1.
struct ExportData;
NUVOREL_API extern ExportData* gExportData;
NUVOREL_API uint32_t HandlePause();
NUVOREL_API uint32_t HandleResume();
NUVOREL_API uint32_t SaveExportData(ExportData* data);
