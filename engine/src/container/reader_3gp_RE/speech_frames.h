#pragma once

#include <cstdint>
#include <span>

#include "nuvorel/reader_3gp_RE.h"
#include "services/heap.h"

namespace nuvorel::container {

/// Holds one AMR-NB or QCELP sample of several frames while they are handed out one by one.
class SpeechFrames {
public:
    bool allocate();

    /// Where to read the next sample; empty unless the track's samples are to be taken apart.
    std::span<uint8_t> buffer() { return g_amr_frame_buf.span(); }
    /// Takes apart the sample that now lies in the buffer.
    void split(RwFrameInfo sample, rw_codec_type codec, uint32_t framesPerSample);

    bool empty() const { return framesLeft_ == 0; }
    void clear() { framesLeft_ = 0; }
    /// Copies the next frame to `destination`.
    RwFrameInfo take(void* destination);

private:
    HeapArray<uint8_t> g_amr_frame_buf;
    uint32_t offset_ = 0;
    uint32_t framesLeft_ = 0;
    bool sizedByHeaders_ = false;
    RwFrameInfo equalShare_{};
};

}  // namespace nuvorel::container
