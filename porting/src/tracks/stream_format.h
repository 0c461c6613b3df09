// The platform's descriptions of streams, in the engine's terms.
#pragma once

#include <cstdint>

#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/platform/media/MetaData.h"

namespace nuvorel {

constexpr int64_t toMicroseconds(uint32_t milliseconds) {
    return int64_t{milliseconds} * 1000;
}
constexpr uint32_t toMilliseconds(int64_t microseconds) {
    return static_cast<uint32_t>(microseconds / 1000);
}

enum class StreamKind { kVideo, kAudio };

const char* mimeTypeOf(const android::MetaData& format);
bool isOfKind(const android::MetaData& format, StreamKind kind);

struct Codec {
    KrCodecType type;
    const char* mimeType;
    const char* name;  ///< For the log.
};

/// @return the stream's codec; null when the engine does not play it.
const Codec* findCodec(const android::MetaData& format);

/// Overwrites `word` if the format has the key. @return whether it has.
bool takeIfPresent(const android::MetaData& format, uint32_t key, uint32_t& word);

/// Writes codec type, size, duration, frame rate and orientation; what the format lacks becomes 0.
void describeVideo(const android::MetaData& format, KrVideoMediaInfo& info);

/// Writes codec type, duration, sampling frequency, channel count and time scale in the same way.
void describeAudio(const android::MetaData& format, KrAudioMediaInfo& info);

/// @return the format's time scale, or `samplingFreq` when it has none.
uint32_t timeScaleOf(const android::MetaData& format, uint32_t samplingFreq);

}  // namespace nuvorel
