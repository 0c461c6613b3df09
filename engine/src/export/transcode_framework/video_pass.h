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
/// A sample is shown from the stamp before it to its own, so each frame waits for the next: it is shown from its own
/// time in the source to the next frame's, and the item's first from the item's place. A frame that lasts over several
/// slots of the output's rate becomes as many samples, which share its time.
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
    uint32_t passSceneFrame();
    uint32_t passClipFrame();
    void noteNewestFrame();
    bool acceptTime(uint32_t time, uint32_t size);
    bool isHeldFrame(uint32_t ownTime) const;
    bool convert(uint8_t* decoded);
    uint32_t show(uint32_t ownTime);
    uint32_t queueHeld(uint32_t end);
    uint32_t pictureEnd() const;
    uint32_t encode(uint32_t stamp, uint32_t ownTime);

    const sElement& item_;
    WY_ContextInfo& context_;
    iKrTrack& track_;
    std::optional<SoundScene> scene_;
    KrVideoMediaInfo source_{};
    HeapArray<char> frame_;              // the held frame: converted, but its end is not known yet
    HeapArray<char> next_;               // the frame that follows it
    std::optional<uint32_t> heldStart_;  // from the item's start

    uint32_t gridOrigin_ = item_.Start_time;  // the time that the track counts its frames from
    std::optional<uint32_t> lastTime_;        // of the last frame taken, in the source
    uint32_t newestFrameTime_ = 0;            // the own time of the latest frame decoded
    uint32_t lastStamp_ = 0;                  // of the last frame queued, from the item's start
    bool catchingUp_ = false;                 // after a pause, while frames already queued come again
    bool ended_ = item_.Start_time >= item_.End_time;
    bool brokeOff_ = false;  // before the item's end
};

}  // namespace nuvorel
