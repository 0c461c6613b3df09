// Auto-edit's side of the summarizer's callbacks.
#pragma once

#include <cstdint>

#include "nuvorel/iVsVideoSummary.h"
#include "summary/scene_scorer.h"
#include "tracks/track_owner.h"

namespace nuvorel {

/// @return the cheapest way to a frame at about `time`, given the sync frame closest to it and the last frame decoded.
SeekMode chooseSeekMode(uint32_t time, uint32_t closestSync, uint32_t lastDecoded);

/// Decodes the file that is being registered. The callbacks' application pointer is the feed.
class MediaFeed {
public:
    /// Each opens a track and completes the record from its stream.
    /// @return 1; 3 when the track cannot be made; what the track failed with.
    uint32_t open(VsSumVideoMediaInfo& video);
    uint32_t open(VsSumAudioMediaInfo& music);
    void close() { track_.reset(); }

    static VSError pullRawVideoFrame(char** frame, uint32_t* size, uint32_t* time, uint32_t height, uint32_t width,
                                     void* feed);
    static VSError releaseRawVideoFrame(char* frame);
    static VSError pullRawAudioFrame(char** block, uint32_t* size, uint32_t* time, void* feed);
    static VSError releaseRawAudioFrame(char* block);

    uint32_t getLastDecodedTimestamp() const;

private:
    uint32_t decodeVideo(LentFrame& frame, uint32_t time);
    uint32_t doSmartDecode(LentFrame& frame, uint32_t time);
    uint32_t decodeFirstBlock(LentFrame& block, uint32_t time);

    TrackPtr track_;
    KrVideoMediaInfo videoInfo_{};
    uint32_t lastDecodedTime_ = 0;
    bool awaitsFirstBlock_ = true;
};

}  // namespace nuvorel
