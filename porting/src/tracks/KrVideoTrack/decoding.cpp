// Single frames, seeks and the look-up of sync frames.
#include <utility>

#include "tracks/KrVideoTrack/KrVideoTrack.h"

using namespace android;

namespace nuvorel {

uint32_t KrVideoTrack::decodeAFrame(void** frame, uint32_t* time, uint32_t* size) {
    const Operation operation(*this, "decodeAFrame");
    return operation.findsOpen() ? decode(frame, time, size) : kWrongState;
}

// Does the work of decodeAFrame without an Operation of its own, because
// generateAFramewithTargetfps calls it from within one.
uint32_t KrVideoTrack::decode(void** frame, uint32_t* time, uint32_t* size) {
    // A seek is used up by the first attempt, even if the read then fails.
    const bool seeking = std::exchange(seekPending_, false);
    if (seeking) {
        takeBackLentBuffer();
        next_.reset();  // read before the seek
    } else {
        abandonLentBuffer();
    }
    Sample sample = seeking ? readAtSeekTime() : readOn();
    if (sample) {
        lend(std::move(sample), frame, time, size);
        return kSuccess;
    }

    *size = 0;
    // A read can end with status OK and still bring no buffer. That comes out as kSuccess with a
    // size of 0, so callers have to look at the size too.
    const uint32_t result = explainMissingBuffer("decodeAFrame", sample.status);
    if (result == kFormatChanged) setVideoInfo("KrVideoTrack::decodeAFrame() setVideoInfo");
    // explainMissingBuffer turns this status into kDecodeFailed; it is told apart here as
    // kMalformedStream.
    if (sample.status != ERROR_MALFORMED) return result;
    LOG_ERROR("KrVideoTrack::decodeAFrame(): ERROR_MALFORMED :err =  0x%x", static_cast<uint32_t>(sample.status));
    return kMalformedStream;
}

std::optional<uint32_t> KrVideoTrack::nextFrameTime() {
    const Operation operation(*this, "nextFrameTime");
    // With a seek pending, the next frame depends on where the seek lands, so no time can be
    // given.
    if (!operation.findsOpen() || seekPending_) return std::nullopt;
    // The sample stays in next_ until readOn hands it out, so repeated calls give the same time. A
    // failed read is kept as well, and the next decode reports its status.
    if (!next_) next_ = read(*decoder_);
    if (!*next_) return std::nullopt;
    return toMilliseconds(next_->microseconds());
}

StreamTrack::Sample KrVideoTrack::readOn() {
    if (!next_) return read(*decoder_);
    Sample sample = std::move(*next_);
    next_.reset();
    return sample;
}

StreamTrack::Sample KrVideoTrack::readAtSeekTime() {
    switch (mSeekMode) {
        case CLOSEST_SYNC: return readSyncFrame(seekTo(mSeekTime, ReadOptions::SEEK_CLOSEST_SYNC));
        case EXACT_FRAME: return readForward(seekTo(mSeekTime, ReadOptions::SEEK_PREVIOUS_SYNC));
        // No seek is sent: decoding goes on from the present position until mSeekTime is reached.
        case EXACT_FRAME_WITHOUT_SEEK: return readForward({});
        default: return readSyncFrame(seekTo(mSeekTime, ReadOptions::SEEK_PREVIOUS_SYNC));
    }
}

StreamTrack::Sample KrVideoTrack::readSyncFrame(const ReadOptions& seek) {
    while (true) {
        Sample sample = read(*decoder_, seek);
        if (!sample || sample.buffer->range_length() != 0) return sample;
    }
}

// Decodes and drops frames until one is at or past mSeekTime. With mSeekTime at 1000 and a sync
// frame at 800 ms, the frames from 800 up to just under 1000 ms are dropped.
StreamTrack::Sample KrVideoTrack::readForward(ReadOptions options) {
    while (true) {
        Sample sample = read(*decoder_, options);
        if (!sample) return sample;
        if (sample.buffer->range_length() == 0) {
            LOG_VERBOSE("KrVideoTrack::decodeAFrame() buff size is zero so goback and decode again");
            continue;
        }
        if (sample.microseconds() >= toMicroseconds(mSeekTime)) return sample;
        // Cleared once a frame with data has arrived; otherwise the next read would jump back to
        // the sync frame instead of moving on.
        options.clearSeekTo();
    }
}

uint32_t KrVideoTrack::getPreviousIFrameTimeStamp(uint32_t* time) {
    return findSyncFrame("getPreviousIFrameTimeStamp", ReadOptions::SEEK_PREVIOUS_SYNC, time);
}

uint32_t KrVideoTrack::getClosestIFrameTimeStamp(uint32_t* time) {
    return findSyncFrame("getClosestIFrameTimeStamp", ReadOptions::SEEK_CLOSEST_SYNC, time);
}

// `time` holds the wanted time on entry and the sync frame's time on return; it keeps its value if
// the read brings nothing. The reads go through syncSource_, so the position of decoder_ does not
// change.
uint32_t KrVideoTrack::findSyncFrame(const char* method, ReadOptions::SeekMode mode, uint32_t* time) {
    const Operation operation(*this, method);
    if (!syncSource_) {
        if (const uint32_t result = createNextExtractor(method); result != kSuccess) return result;
    }
    if (const Sample sample = read(*syncSource_, seekTo(*time, mode))) *time = toMilliseconds(sample.microseconds());
    return kSuccess;
}

// Opens the file from init a second time, at the first look-up. The source is then kept for later
// look-ups until reset or deInit clears it.
uint32_t KrVideoTrack::createNextExtractor(const char* method) {
    krFileType type{};
    ChosenStream stream;
    if (const uint32_t result = chooseStream(method, path_.c_str(), &type, stream); result != kSuccess) return result;
    syncSource_ = stream.source;
    syncSource_->start();
    return kSuccess;
}

}  // namespace nuvorel
