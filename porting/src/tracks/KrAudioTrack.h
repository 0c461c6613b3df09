#pragma once

#include <chrono>
#include <cstdint>

#include "tracks/StreamTrack.h"

namespace nuvorel {

/// The first audio stream of a file, as PCM of one or two channels.
class KrAudioTrack final : public StreamTrack {
public:
    /// `patience` is how long deInit waits for a buffer that is still lent.
    explicit KrAudioTrack(std::chrono::milliseconds patience = std::chrono::seconds(200));

    uint32_t init(const char* path) override;
    uint32_t decodeAFrame(void** frame, uint32_t* time, uint32_t* size) override;
    uint32_t deInit() override;
    uint32_t getAudioInfo(KrAudioMediaInfo* info) override;
    uint32_t getMediaProperties(const char* path, KrMediaInfo* info) override;

private:
    void reset();
    void takePcmFormat(const android::MetaData& format);
    void takeRateAndChannels(const android::MetaData& format);
    void followFormatChange();

    KrAudioMediaInfo info_{};
    bool downMix_ = false;
};

}  // namespace nuvorel
