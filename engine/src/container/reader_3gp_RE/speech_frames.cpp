#include "container/reader_3gp_RE/speech_frames.h"

#include "container/RW_porting.h"

namespace nuvorel::container {
namespace {

constexpr uint32_t kLargestSample = 16000;

/// @return the size of the AMR-NB storage-format frame that begins with `header`; 0 when none does.
uint32_t amrFrameBytes(uint8_t header) {
    // By frame type: the eight speech modes, comfort noise, six types that are not AMR-NB's, and no data.
    constexpr uint8_t kFrameBytes[] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 0, 0, 0, 0, 0, 0, 1};
    constexpr uint8_t kPaddingBits = 0x83;
    return (header & kPaddingBits) == 0 ? kFrameBytes[header >> 3] : 0;
}

/// @return the number of frames that fill `sample` exactly; 0 when their headers do not add up to it.
uint32_t countAmrFrames(std::span<const uint8_t> sample) {
    uint32_t frames = 0;
    for (; !sample.empty(); ++frames) {
        const uint32_t bytes = amrFrameBytes(sample.front());
        if (bytes == 0 || bytes > sample.size()) return 0;
        sample = sample.subspan(bytes);
    }
    return frames;
}

}  // namespace

bool SpeechFrames::allocate() {
    g_amr_frame_buf = HeapArray<uint8_t>::uninitialized(kLargestSample);
    return static_cast<bool>(g_amr_frame_buf);
}

void SpeechFrames::split(RwFrameInfo sample, rw_codec_type codec, uint32_t framesPerSample) {
    // The last sample may be short, and any sample may mix modes and silence.
    const uint32_t counted = codec == RW_CODEC_AMR_NB ? countAmrFrames(buffer().first(sample.size)) : 0;
    sizedByHeaders_ = counted > 0;
    framesLeft_ = sizedByHeaders_ ? counted : framesPerSample;
    equalShare_ = {sample.size / framesLeft_, sample.duration / framesLeft_};
    offset_ = 0;
}

RwFrameInfo SpeechFrames::take(void* destination) {
    RwFrameInfo frame = equalShare_;
    if (sizedByHeaders_) frame.size = amrFrameBytes(g_amr_frame_buf[offset_]);
    rw_wrap_Memcpy(destination, g_amr_frame_buf.data() + offset_, static_cast<int32_t>(frame.size));
    offset_ += frame.size;
    --framesLeft_;
    return frame;
}

}  // namespace nuvorel::container
