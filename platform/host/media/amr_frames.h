// AMR-NB frames as files store them: a header byte that gives the frame type, then the frame's bits.
#pragma once

#include <vector>

#include "media/libav.h"

namespace nuvorel::host::amr {

inline constexpr int kSampleRate = 8000;
inline constexpr int kFrameSamples = 160;

constexpr int frameType(uint8_t header) {
    return header >> 3 & 0x0F;
}

/// @return whether the frame is undamaged speech, and not comfort noise or no data.
constexpr bool isSpeech(uint8_t header) {
    constexpr int kSpeechModes = 8;
    constexpr uint8_t kGoodQuality = 0x04;
    return frameType(header) < kSpeechModes && (header & kGoodQuality) != 0;
}

/// @return the whole frames that `bytes` begins with.
inline std::vector<ByteView> splitFrames(ByteView bytes) {
    // Bytes of a frame of each type, its header included.
    constexpr uint8_t kFrameSizes[16] = {13, 14, 16, 18, 20, 21, 27, 32, 6, 7, 6, 6, 1, 1, 1, 1};
    std::vector<ByteView> frames;
    while (!bytes.empty() && kFrameSizes[frameType(bytes[0])] <= bytes.size()) {
        frames.push_back(bytes.first(kFrameSizes[frameType(bytes[0])]));
        bytes = bytes.subspan(frames.back().size());
    }
    return frames;
}

}  // namespace nuvorel::host::amr
