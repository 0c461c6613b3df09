#pragma once

#include <cstdint>
#include <optional>

#include "export/transcode_framework/sound_scene.h"
#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/export_properties.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/storyboard.h"
#include "services/heap.h"
#include "tracks/next_frame.h"

namespace nuvorel {

class LentFrame;

/// Takes one item's frames from the context's element track, which is open and has a seek to the item's start armed,
/// and queues them to the encoder, as NV12 at the output size and stamped with their place on the time line.
///
/// The item's window gives one output frame for each step of the output's rate, so that the film has the rate that
/// was asked for. A frame is shown from its own time in the source until the next frame shown begins, so that no
/// picture comes before its sound; nothing is shown past the window's end. The item's first is the frame on screen at
/// its start, however long before it that frame began, and it is shown from the item's place. Each output frame shows
/// the latest frame that begins no later than a little after the output frame's time (a quarter of an output frame,
/// and less than half a frame of the source), so that no picture is shown again while a newer one is due, and a change
/// just after an output frame's time still comes with it. Frames that would begin the same output frame before that
/// one are left out, which happens only where the source is faster than the output; a frame that lasts over several
/// output frames is held over them, and one that begins in the last output frame's time is shown there. A sample is
/// shown from the stamp before it to its own, so a frame waits until the next one is known. A frame that the next one
/// replaces before it is shown is not converted, where the track can tell when the next one begins.
///
/// Each call of the loop does one output frame's work, and the events are polled before each, holding included.
class VideoPass {
public:
    VideoPass(const sElement& item, WY_ContextInfo& context)
        : item_(item),
          context_(context),
          track_(*context.elementTrack),
          nextFrame_(dynamic_cast<NextFrameTime*>(&track_)) {}

    /// @return 1, also when the decoder gave up; 3 or 17 out of memory; 19; 21; 28; 44 not reopened after a pause.
    uint32_t run(VT_file_properties& request);

    /// @return the milliseconds that the item's sound is to last: its window, or as far as its frames went when the
    /// clip broke off; 0 without frames.
    uint32_t playedTime() const { return lastStamp_; }

private:
    /// A converted frame and where it goes.
    struct Frame {
        HeapArray<char> picture;
        bool present = false;
        uint32_t ownTime = 0;    // in the source
        uint32_t start = 0;      // from the item's start
        uint32_t slot = 0;       // the output frame that it begins
        uint32_t firstTime = 0;  // of the first frame that came for that output frame
    };

    /// The frames by what they stand for, now or once the hold being queued has ended.
    struct Parts {
        Frame* held;
        Frame* candidate;
        Frame* waiting;
    };

    /// Where a frame of some time goes, and what its coming changes besides.
    struct Placement {
        Frame* target = nullptr;  // null when the frame is left out
        uint32_t start = 0;
        uint32_t slot = 0;
        bool endsLookBack = false;
        bool movesCandidate = false;  // to the output frame before, to make room at the end
        bool ends = false;            // no output frame is left that a later frame could begin
    };

    uint32_t prepare(VT_file_properties& request);
    void describeSource();
    uint32_t pollEvents();
    uint32_t resumeTime() const;
    uint32_t advance();
    uint32_t passSceneFrame();
    uint32_t passClipFrame();
    bool acceptTime(uint32_t time, uint32_t size);
    bool startsAfterFirstOutputFrame(uint32_t ownTime) const;
    void lookBack(uint32_t ownTime);
    bool lookingBack() const { return backUntil_.has_value(); }
    Parts parts() { return {&held_, &candidate_, &waiting_}; }
    Parts partsAfterTheHold();
    Placement placementOf(uint32_t ownTime, const Parts& parts) const;
    char* place(uint32_t ownTime);
    bool beginsInTime(uint32_t start) const;
    bool hasRoomAtTheEnd(const Frame& held, const Frame& candidate) const;
    bool isReplacedUnseen(uint32_t ownTime, const char* picture);
    bool refillLeftPicture(const LentFrame& decoded, uint32_t result);
    bool convert(const LentFrame& lent, char* picture);
    void beginHold(uint32_t end, uint32_t endSlot);
    uint32_t queueSample();
    uint32_t encode(uint32_t stamp);

    uint32_t window() const;
    uint32_t slotTime(uint32_t slot) const;
    uint32_t dueSlot(uint32_t start) const;

    const sElement& item_;
    WY_ContextInfo& context_;
    iKrTrack& track_;
    NextFrameTime* const nextFrame_;  // null where the track cannot tell
    std::optional<SoundScene> scene_;
    KrVideoMediaInfo source_{};
    bool isVideo_ = false;  // a still's track has no video info
    uint32_t rate_ = 1;     // of the output, in frames per second
    uint32_t slots_ = 1;    // the output frames of the item's window

    Frame held_;       // being queued
    Frame candidate_;  // the latest frame for its output frame so far
    // The first for a later output frame, which shows that the candidate is the latest for its own. It becomes the
    // candidate once the held frame is queued.
    Frame waiting_;

    uint32_t holdEnd_ = 0;        // where the held frame's samples end
    uint32_t samplesLeft_ = 0;    // of the held frame up to there
    uint32_t firstUnqueued_ = 0;  // output frame

    uint32_t seekTime_ = item_.Start_time;             // where the track reads from after a change of format
    std::optional<uint32_t> newestTime_;               // of the latest frame decoded, in the source
    uint32_t lastStamp_ = 0;                           // of the last frame queued, from the item's start
    bool catchingUp_ = false;                          // while frames already taken come again
    bool lookedBack_ = false;                          // for the frame on screen at the item's start
    std::optional<uint32_t> backUntil_;                // the first frame from the seek, while those before it come
    bool ended_ = item_.Start_time >= item_.End_time;  // no further frame is to be taken
    bool brokeOff_ = false;                            // before the item's end
    char* unconverted_ = nullptr;                      // the newest frame's picture, left for the next frame
    bool refilling_ = false;                           // that picture, when the newest frame comes again
    bool finished_ = false;                            // and all is queued
};

}  // namespace nuvorel
