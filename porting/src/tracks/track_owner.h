// Owners of a decoding track and of the frame that it has lent.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "nuvorel/iKrTrack.h"

namespace nuvorel {

struct TrackCloser {
    void operator()(iKrTrack* track) const {
        if (track->isAlive()) track->deInit();
        iKrTrack::delTrackObject(track);
    }
};

/// Owns a track from one of the factories: closes it if it is open, and deletes it.
using TrackPtr = std::unique_ptr<iKrTrack, TrackCloser>;

/// Holds one frame of a track at a time and hands it back before the next and at the end of its scope, which must
/// come before the track's deInit.
class LentFrame {
public:
    explicit LentFrame(iKrTrack& track) : track_(track) {}
    LentFrame(const LentFrame&) = delete;
    LentFrame& operator=(const LentFrame&) = delete;
    ~LentFrame() { release(); }

    /// Each answers what the track's operation does. There is a frame only after kSuccess, and it may be empty.
    uint32_t decode() { return fetch(&iKrTrack::decodeAFrame); }
    uint32_t generateAtTargetRate() { return fetch(&iKrTrack::generateAFramewithTargetfps); }
    uint32_t generateForTransition() { return fetch(&iKrTrack::generateAFrameForTransition); }

    void release() {
        size_ = 0;
        if (data_ != nullptr) track_.releaseDecodedBuffer(std::exchange(data_, nullptr));
    }

    uint8_t* data() const { return static_cast<uint8_t*>(data_); }
    uint32_t size() const { return size_; }
    std::span<uint8_t> bytes() const { return {data(), size_}; }
    /// The last time that the track reported; it outlasts the frame.
    uint32_t time() const { return time_; }

private:
    uint32_t fetch(uint32_t (iKrTrack::*operation)(void**, uint32_t*, uint32_t*)) {
        release();
        const uint32_t result = (track_.*operation)(&data_, &time_, &size_);
        if (result != kSuccess) {
            data_ = nullptr;
            size_ = 0;
        }
        return result;
    }

    iKrTrack& track_;
    void* data_ = nullptr;
    uint32_t time_ = 0;
    uint32_t size_ = 0;
};

}  // namespace nuvorel
