/*
 * Keeps the state, the armed seek and the last frame's time for decoding tracks. The public calls
 * here each build an Operation, which holds the track lock until they return, so none of them may
 * call another on the same track. resetPosition and noteFrame take no lock themselves.
 */
#include "tracks/TrackBase.h"

namespace nuvorel {

bool TrackBase::Operation::require(bool allowed) const {
    if (!allowed) LOG_VERBOSE("%s::%s() state error", track_.className_, method_);
    return allowed;
}

uint32_t TrackBase::setSeekMode(SeekMode mode, uint32_t time) {
    const Operation operation(*this, "setSeekMode");
    if (!operation.findsOpen()) return kWrongState;
    mSeekMode = mode;
    mSeekTime = time;
    seekPending_ = true;
    return kSuccess;
}

bool TrackBase::isAlive() {
    const Operation operation(*this, "isAlive");
    return mState != kClosed;
}

uint32_t TrackBase::getLastDecodedTimeStamp(uint32_t* time) {
    const Operation operation(*this, "getLastDecodedTimeStamp");
    *time = mLastDecodedTime;
    return kSuccess;
}

uint32_t TrackBase::getCurFileType(uint32_t* type) {
    const Operation operation(*this, "getCurFileType");
    *type = fileType_;
    return kSuccess;
}

void TrackBase::resetPosition() {
    seekPending_ = false;
    mSeekTime = 0;
    mLastDecodedTime = 0;
}

void TrackBase::noteFrame(uint32_t time) {
    mLastDecodedTime = time;
    // exchange gives the previous state, so the change is logged on entering kDecoding and not
    // again for each frame.
    if (mState.exchange(kDecoding) != kDecoding) LOG_VERBOSE("%s::decodeAFrame(): mState %d", className_, kDecoding);
}

}  // namespace nuvorel
