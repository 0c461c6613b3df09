// Output at a constant frame rate. A slot is served by the earliest frame not yet served that is not too early for
// it, or by the previous frame again while that one still lies ahead.
#include <algorithm>

#include "services/arithmetic.h"
#include "tracks/KrVideoTrack/KrVideoTrack.h"

namespace nuvorel {
namespace {

constexpr uint64_t kSecond = 1000;

}  // namespace

uint32_t KrVideoTrack::setTargetFramerate(uint32_t framesPerSecond, uint32_t endTime) {
    const Operation operation(*this, "setTargetFramerate");
    if (mState == kClosed) {
        LOG_VERBOSE("KrVideoTrack::setTargetFramerate() state error state %d", kClosed);
        return kWrongState;
    }
    if (framesPerSecond == 0) return kBadArgument;
    if (grid_.mNumberOfFramesDecoded != 0) {
        mSeekTime = slotTime();
        grid_.mNumberOfFramesDecoded = 0;
    }
    mTargetFrameRate = framesPerSecond;
    mVideoEndTime = endTime;
    return kSuccess;
}

uint32_t KrVideoTrack::generateAFramewithTargetfps(void** frame, uint32_t* time, uint32_t* size) {
    const Operation operation(*this, "generateAFramewithTargetfps");
    if (!operation.findsOpen()) return kWrongState;
    if (mTargetFrameRate == 0) return kBadArgument;
    if (!grid_.started) {
        grid_.started = true;
        grid_.mNextTimeStamp = mSeekTime;
    }
    if (!grid_.copy.empty() && grid_.mNextTimeStamp < mLastDecodedTime) return serveCopy(frame, time, size);

    uint32_t result = kSuccess;
    do {
        takeBackLentBuffer();
        result = decode(frame, time, size);
    } while (result == kSuccess && (*size == 0 || *time < grid_.mNextTimeStamp));
    if (result == kSuccess) return serveDecoded({static_cast<const uint8_t*>(*frame), *size}, time);

    if (result == kEndOfStream && !grid_.copy.empty()) {
        mLastDecodedTime = mVideoEndTime;  // Holds the last frame to the end, without asking the decoder again.
        return serveCopy(frame, time, size);
    }
    if (result == kFormatChanged) {
        grid_.copy = {};
    } else {
        LOG_VERBOSE("KrVideoTrack::generateAFramewithTargetfps() something wrong *outBuf %p, *outBufSize %d", *frame,
                    *size);
    }
    return result;
}

uint32_t KrVideoTrack::slotTime() const {
    return static_cast<uint32_t>(mSeekTime + grid_.mNumberOfFramesDecoded * kSecond / mTargetFrameRate);
}

/// Gives out the time of the current slot and moves on. @return false, with the end time, when that slot is the end.
bool KrVideoTrack::advanceSlot(uint32_t* time) {
    *time = slotTime();
    grid_.mNextTimeStamp = static_cast<int64_t>(*time + kSecond / mTargetFrameRate);
    ++grid_.mNumberOfFramesDecoded;
    if (grid_.mNextTimeStamp < mVideoEndTime) return true;
    *time = mVideoEndTime;
    return false;
}

uint32_t KrVideoTrack::serveCopy(void** frame, uint32_t* time, uint32_t* size) {
    *frame = grid_.copy.data();
    *size = grid_.copy.size();
    if (advanceSlot(time)) return kSuccess;
    LOG_VERBOSE("KrVideoTrack::generateAFramewithTargetfps() ending EOF mNextTimeStamp %lld",
                static_cast<long long>(grid_.mNextTimeStamp));
    LOG_VERBOSE("KrVideoTrack::generateAFramewithTargetfps(): End of stream reached");
    return kEndOfStream;
}

uint32_t KrVideoTrack::serveDecoded(std::span<const uint8_t> frame, uint32_t* time) {
    grid_.copy = {};  // Holding an older frame at the end of the stream would make the picture jump back.
    if (!advanceSlot(time)) {
        LOG_VERBOSE("KrVideoTrack::generateAFramewithTargetfps(): free the buffer as we are returning EOS");
        takeBackLentBuffer();
        return kEndOfStream;
    }
    if (mayBeServedAgain() && !keepCopy(frame)) {
        takeBackLentBuffer();
        return kOutOfMemory;
    }
    return kSuccess;
}

/// @return whether the frame just decoded covers the next slot too, or may be the stream's last.
bool KrVideoTrack::mayBeServedAgain() const {
    const uint64_t frameLength = divideRoundingUp(kSecond, info_.frameRate != 0 ? info_.frameRate : kDefaultFrameRate);
    return grid_.mNextTimeStamp < mLastDecodedTime || mLastDecodedTime + frameLength >= info_.duration;
}

bool KrVideoTrack::keepCopy(std::span<const uint8_t> frame) {
    LOG_VERBOSE("KrVideoTrack::generateAFramewithTargetfps() copy the data");
    if (grid_.copyBuffer.size() < frame.size()) grid_.copyBuffer = HeapArray<uint8_t>::uninitialized(frame.size());
    if (!grid_.copyBuffer) return false;
    grid_.copy = grid_.copyBuffer.span().first(frame.size());
    std::copy(frame.begin(), frame.end(), grid_.copy.begin());
    return true;
}

}  // namespace nuvorel
