// A sound scene: a photograph that was taken with a recording, shown with a blinking icon while the recording plays.
#pragma once

#include <cstdint>

#include "nuvorel/export_properties.h"
#include "services/heap.h"

namespace nuvorel {

class SoundScene {
public:
    /// The frames come at this rate, whatever the output's.
    static constexpr uint32_t kFrameRate = 30;

    /// @return the path of the recording that goes with a photograph; empty when memory is exhausted.
    static HeapArray<char> recordingOf(const char* photograph);

    /// Decodes the photograph that the context's element track has open, gives the file its rotation and the request
    /// the icon's path. An icon that cannot be loaded or does not fit is left out.
    /// @return 1; 3 out of memory; 19 the track gives no still picture.
    uint32_t prepare(WY_ContextInfo& context, VT_file_properties& request);

    /// @return the time of the next frame in milliseconds, from 0.
    uint32_t nextTime() { return static_cast<uint32_t>(frameCount_++ * 1000 / kFrameRate); }

    /// @return the NV12 frame to show at that time.
    const uint8_t* frameAt(uint32_t time) const;

private:
    bool decodePhotograph(iKrTrack& track);

    HeapArray<uint8_t> plain_;
    HeapArray<uint8_t> withIcon_;
    uint64_t frameCount_ = 0;
};

}  // namespace nuvorel
