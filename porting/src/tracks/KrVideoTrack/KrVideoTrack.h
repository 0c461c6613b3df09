#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "nuvorel/hw_post_processing.h"
#include "services/heap.h"
#include "tracks/StreamTrack.h"
#include "tracks/next_frame.h"

namespace nuvorel {

/// The first video stream of a file.
class KrVideoTrack final : public StreamTrack, public NextFrameTime {
public:
    KrVideoTrack();
    ~KrVideoTrack() override;

    // opening.cpp
    uint32_t init(const char* path) override;
    uint32_t deInit() override;
    uint32_t getVideoInfo(KrVideoMediaInfo* info) override;
    uint32_t getMediaProperties(const char* path, KrMediaInfo* info) override;
    uint32_t getHwPPHandle(void** handle) override;

    // decoding.cpp
    uint32_t decodeAFrame(void** frame, uint32_t* time, uint32_t* size) override;
    uint32_t getPreviousIFrameTimeStamp(uint32_t* time) override;
    uint32_t getClosestIFrameTimeStamp(uint32_t* time) override;
    std::optional<uint32_t> nextFrameTime() override;

    // target_rate.cpp
    uint32_t setTargetFramerate(uint32_t framesPerSecond, uint32_t endTime) override;
    uint32_t generateAFramewithTargetfps(void** frame, uint32_t* time, uint32_t* size) override;

    // transition.cpp
    uint32_t generateAFrameForTransition(void** frame, uint32_t* time, uint32_t* size) override;

private:
    static constexpr uint32_t kDefaultFrameRate = 30;

    /// The constant-rate output: slots that are counted from mSeekTime.
    struct Grid {
        bool started = false;
        uint32_t mNumberOfFramesDecoded = 0;  ///< The slots served so far.
        int64_t mNextTimeStamp = 0;           ///< Frames before this time are too early for the next slot.
        HeapArray<uint8_t> copyBuffer;
        std::span<uint8_t> copy;  ///< The frame served last; empty when that one was not copied.
    };

    /// How transition frames are thinned out: of every `period` frames, the first `skip` are dropped.
    struct Thinning {
        bool chosen = false;
        uint32_t skip = 0;
        uint32_t period = 0;
        uint32_t counter = 0;
    };

    void reset();
    uint32_t setVideoInfo(const char* label);
    void takeCrop(const android::MetaData& format, const char* label);

    uint32_t decode(void** frame, uint32_t* time, uint32_t* size);
    /// The read that follows the last one without a seek: the read ahead, if there is one.
    Sample readOn();
    Sample readAtSeekTime();
    Sample readSyncFrame(const ReadOptions& seek);
    Sample readForward(ReadOptions options);
    uint32_t createNextExtractor(const char* method);
    uint32_t findSyncFrame(const char* method, ReadOptions::SeekMode mode, uint32_t* time);

    uint32_t slotTime() const;
    bool advanceSlot(uint32_t* time);
    uint32_t serveCopy(void** frame, uint32_t* time, uint32_t* size);
    uint32_t serveDecoded(std::span<const uint8_t> frame, uint32_t* time);
    bool mayBeServedAgain() const;
    bool keepCopy(std::span<const uint8_t> frame);

    StoredPath path_;
    KrVideoMediaInfo info_{};
    HwPPHandle surface_ = nullptr;
    android::sp<android::MediaSource> syncSource_;  // the same stream without a decoder, for the look-ups
    std::optional<Sample> next_;                    // read ahead for nextFrameTime, behind decoder_

    // These two outlast a reset: a paused export opens the file again and goes on at the same pace.
    uint32_t mTargetFrameRate = 0;
    uint32_t mVideoEndTime = 0;
    Grid grid_;
    Thinning thinning_;
};

}  // namespace nuvorel
