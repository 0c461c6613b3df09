#pragma once

#include <cstdint>
#include <optional>

#include "export/transcode_framework/sound_scene.h"
#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/export_properties.h"
#include "nuvorel/storyboard.h"
#include "services/heap.h"

namespace nuvorel {

/// Takes one item's frames from the context's element track, which is open and has a seek to the item's start armed,
/// and queues them to the encoder, as NV12 at the output size and stamped with their place on the time line.
///
/// The item's window is cut into slots of the output's rate, and each slot gives one output frame, so that the film
/// has the rate that was asked for. A frame is shown from its own time in the source, the item's first from the
/// item's place, until the next frame shown begins; a slot in which no frame begins shows the frame before again. Of
/// the frames that begin in one slot only the first is shown, which the track's choice of frames makes the only one
/// it gives. A sample is shown from the stamp before it to its own, so each frame waits until the next is known, and
/// nothing is shown past the window's end.
///
/// Each call of the loop does one output frame's work, and the events are polled before each, holding included.
class VideoPass {
public:
    VideoPass(const sElement& item, WY_ContextInfo& context)
        : item_(item), context_(context), track_(*context.elementTrack) {}

    /// @return 1, also when the decoder gave up; 3 or 17 out of memory; 19; 21; 28; 44 not reopened after a pause.
    uint32_t run(VT_file_properties& request);

    /// @return the milliseconds that the item's sound is to last: its window, or as far as its frames went when the
    /// clip broke off; 0 without frames.
    uint32_t playedTime() const { return lastStamp_; }

private:
    uint32_t prepare(VT_file_properties& request);
    void describeSource();
    uint32_t pollEvents();
    uint32_t resumeTime() const;
    uint32_t advance();
    uint32_t passSceneFrame();
    uint32_t passClipFrame();
    void noteNewestFrame();
    bool acceptTime(uint32_t time, uint32_t size);
    bool isShown(uint32_t ownTime);
    bool convert(uint8_t* decoded);
    void follow(uint32_t ownTime);
    uint32_t queueSample();
    uint32_t pictureEnd() const;
    uint32_t encode(uint32_t stamp);

    uint32_t window() const;
    uint32_t slotStart(uint32_t slot) const;
    uint32_t slotAt(uint32_t time) const;
    uint32_t placeOf(uint32_t ownTime) const;

    const sElement& item_;
    WY_ContextInfo& context_;
    iKrTrack& track_;
    std::optional<SoundScene> scene_;
    KrVideoMediaInfo source_{};
    HeapArray<char> frame_;  // the held frame, shown from heldStart_
    HeapArray<char> next_;   // the frame that follows it from holdEnd_, once that is known
    uint32_t rate_ = 1;      // of the output, in frames per second
    uint32_t slots_ = 1;     // in the item's window
    uint32_t trackEnd_ = 0;  // where the track's slots end

    std::optional<uint32_t> heldStart_;  // from the item's start
    uint32_t heldOwnTime_ = 0;           // in the source
    std::optional<uint32_t> holdEnd_;    // where the held frame ends, once the next is known or the pictures ended
    bool nextWaits_ = false;             // in next_, from holdEnd_
    uint32_t nextOwnTime_ = 0;

    uint32_t gridOrigin_ = item_.Start_time;           // the time that the track counts its frames from
    std::optional<uint32_t> lastTime_;                 // of the last frame taken, in the source
    uint32_t newestFrameTime_ = 0;                     // the own time of the latest frame decoded
    uint32_t lastStamp_ = 0;                           // of the last frame queued, from the item's start
    bool catchingUp_ = false;                          // after a pause, while frames already queued come again
    bool ended_ = item_.Start_time >= item_.End_time;  // no further frame is to be taken
    bool brokeOff_ = false;                            // before the item's end
    bool finished_ = false;                            // and all is queued
};

}  // namespace nuvorel
