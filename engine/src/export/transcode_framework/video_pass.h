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
class VideoPass {
public:
    VideoPass(const sElement& item, WY_ContextInfo& context)
        : item_(item), context_(context), track_(*context.elementTrack) {}

    /// @return 1, also when the decoder gave up; 3 or 17 out of memory; 19; 21; 28; 44 not reopened after a pause.
    uint32_t run(VT_file_properties& request);

    /// @return the milliseconds that the item's sound is to last: as far as its frames went, 0 without frames.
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
    bool convert(uint8_t* decoded);
    uint32_t encode(uint32_t time);

    const sElement& item_;
    WY_ContextInfo& context_;
    iKrTrack& track_;
    std::optional<SoundScene> scene_;
    KrVideoMediaInfo source_{};
    HeapArray<char> frame_;

    uint32_t gridOrigin_ = item_.Start_time;  // the time that the track counts its frames from
    std::optional<uint32_t> lastTime_;        // of the last frame taken, in the source
    uint32_t newestFrameTime_ = 0;            // the own time of the latest frame decoded
    uint32_t lastStamp_ = 0;                  // of the last frame queued, from the item's start
    bool catchingUp_ = false;                 // after a pause, while frames already queued come again
    bool ended_ = item_.Start_time >= item_.End_time;
};

}  // namespace nuvorel
