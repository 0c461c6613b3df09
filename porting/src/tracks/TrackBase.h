#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "nuvorel/iKrTrack.h"
#include "services/heap.h"
#include "tracks/method_trace.h"

namespace nuvorel {

/// What all decoding tracks have in common: the states, the lock and the armed seek.
class TrackBase : public iKrTrack, public HeapAllocated {
public:
    uint32_t setSeekMode(SeekMode mode, uint32_t time) override;
    bool isAlive() override;
    uint32_t getLastDecodedTimeStamp(uint32_t* time) override;
    uint32_t getCurFileType(uint32_t* type) override;

protected:
    enum State : uint32_t { kOpened = 0, kClosed = 1, kDecoding = 2 };

    /// One public operation: it is traced, and holds the track lock.
    class [[nodiscard]] Operation {
    public:
        Operation(TrackBase& track, const char* method)
            : track_(track), method_(method), trace_(track.className_, method), lock_(track.trackLock_) {}

        /// Each logs a state error when it answers false.
        bool findsOpen() const { return require(track_.mState != kClosed); }
        bool findsClosed() const { return require(track_.mState == kClosed); }
        bool findsDecoding() const { return require(track_.mState == kDecoding); }

    private:
        bool require(bool allowed) const;

        TrackBase& track_;
        const char* method_;
        MethodTrace trace_;
        std::lock_guard<std::mutex> lock_;
    };

    explicit TrackBase(const char* className) : className_(className) {}

    /// Forgets the armed seek and the last frame's time.
    void resetPosition();

    /// Notes that a frame of that time has been handed out.
    void noteFrame(uint32_t time);

    const char* const className_;
    std::atomic<State> mState = kClosed;  // a frame comes back without the track lock
    krFileType fileType_ = KR_FILE_UNKNOWN;
    bool seekPending_ = false;
    SeekMode mSeekMode = SEEK_PREVIOUS_SYNC;
    uint32_t mSeekTime = 0;
    uint32_t mLastDecodedTime = 0;

private:
    std::mutex trackLock_;
};

}  // namespace nuvorel
