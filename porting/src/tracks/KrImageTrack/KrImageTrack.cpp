/*
 * Plays a still picture as a track of frames, 30 to the second. init finds the file type and
 * decodes the picture, and decodeAFrame renders a JPEG or PNG frame into mImageBuffer and derives
 * its time from the frame count. Since the next frame may overwrite that buffer, a caller must
 * finish with one frame before asking for another.
 */
#include "tracks/KrImageTrack/KrImageTrack.h"

#include <utility>

iKrTrack* iKrTrack::getImageTrackObject() {
    using nuvorel::KrImageTrack;
    // Allocated before the track, so a failure yields null and no track ever lacks its buffer.
    auto imageBuffer = nuvorel::HeapArray<uint8_t>::zeroed(KrImageTrack::kImageBufferBytes);
    if (imageBuffer) return new KrImageTrack(std::move(imageBuffer));
    LOG_VERBOSE("Error: mImageBuffer is NULL");
    return nullptr;
}

namespace nuvorel {

KrImageTrack::KrImageTrack(HeapArray<uint8_t> imageBuffer)
    : TrackBase("KrImageTrack"), mImageBuffer(std::move(imageBuffer)) {}

// The output size, the PNG mode and the pan's set-up are given before init, so they stay.
void KrImageTrack::reset() {
    seekPending_ = false;
    mLastDecodedTime = 0;
    fileType_ = KR_FILE_UNKNOWN;
    // decodeJpeg skips its work when this equals the wanted size, so a second file of the same
    // size would otherwise show the first one's picture.
    heldSize_.reset();
    orientation_ = 0;
    frameCount_ = 0;
    png_ = {};
}

uint32_t KrImageTrack::init(const char* path) {
    const Operation operation(*this, "init");
    if (!operation.findsClosed()) return kWrongState;
    reset();
    if (!mFileName.assign(path)) {
        LOG_VERBOSE("KrImageTrack::getFileType returned error");
        return kMissingResource;
    }
    if (getFileType(path, kImageTrackExtensions, &fileType_) != kSuccess) {
        LOG_VERBOSE("KrImageTrack:: Sorry we don't support this format of image");
        return kNoUsableStream;
    }

    // The track opens whatever comes of the decoding.
    const uint32_t result = fileType_ == KR_FILE_PNG ? decodePNG() : decodeJpeg();
    // After a failed decode the track therefore still needs deInit before another init. For a
    // JPEG, the next frame request tries the decoding again.
    mState = kOpened;
    LOG_VERBOSE("KrImageTrack::init(): mState %d", kOpened);
    return result;
}

uint32_t KrImageTrack::decodeAFrame(void** frame, uint32_t* time, uint32_t* size) {
    const Operation operation(*this, "decodeAFrame");
    if (!operation.findsOpen()) return kWrongState;
    // Rendering a JPEG frame advances frameCount_ before the time is computed, so the first frame
    // is stamped 1 * 1000 / 30 = 33 ms, not 0.
    const uint32_t result = fileType_ == KR_FILE_PNG ? renderPngFrame(size) : renderJpegFrame(size);
    if (result != kSuccess) return result;
    *frame = mImageBuffer.data();
    *time = static_cast<uint32_t>(uint64_t{frameCount_} * 1000 / kFramesPerSecond);
    noteFrame(*time);
    return kSuccess;
}

uint32_t KrImageTrack::generateAFrameForTransition(void** frame, uint32_t* time, uint32_t* size) {
    const MethodTrace trace(className_, "generateAFrameForTransition");
    // Passes over one frame and returns the one after it. If the first attempt fails, the second
    // still runs and its result is what the caller gets.
    if (decodeAFrame(frame, time, size) == kSuccess) releaseDecodedBuffer(*frame);
    return decodeAFrame(frame, time, size);
}

uint32_t KrImageTrack::releaseDecodedBuffer(void* frame) {
    const Operation operation(*this, "releaseDecodedBuffer");
    if (!operation.findsDecoding()) return kWrongState;
    if (frame != nullptr) LOG_VERBOSE("KrImageTrack::releaseDecodedBuffer() Nothing to free");
    return kSuccess;
}

uint32_t KrImageTrack::deInit() {
    const Operation operation(*this, "deInit");
    if (!operation.findsOpen()) return kWrongState;
    mState = kClosed;
    fileType_ = KR_FILE_UNKNOWN;
    KB_pHandle.reset();
    // A pan has to be configured again before the next init, while the output size and PNG mode
    // carry over.
    mKenBurnsEffectEnabled = false;
    png_.rows.pixels = {};
    return kSuccess;
}

uint32_t KrImageTrack::getImageInfo(KrImageMediaInfo*) {
    const Operation operation(*this, "getImageInfo");
    return operation.findsOpen() ? kSuccess : kWrongState;
}

uint32_t KrImageTrack::setImageOutputProperties(uint32_t width, uint32_t height) {
    const Operation operation(*this, "setImageOutputProperties");
    // Accepted in any state. If a JPEG pan is running at another size, renderJpegFrame closes it
    // and opens a new one.
    outputSize_ = {width, height};
    return kSuccess;
}

uint32_t KrImageTrack::getImageOutputProperties(uint32_t* width, uint32_t* height, uint32_t* orientation) {
    const Operation operation(*this, "getImageOutputProperties");
    *width = outputSize_.width;
    *height = outputSize_.height;
    *orientation = orientation_;
    return kSuccess;
}

// Reports success without filling in anything, so the result says nothing about the file.
uint32_t KrImageTrack::getMediaProperties(const char*, KrMediaInfo*) {
    const Operation operation(*this, "getMediaProperties");
    return kSuccess;
}

uint32_t KrImageTrack::getHwPPHandle(void** handle) {
    const Operation operation(*this, "getHwPPHandle");
    *handle = nullptr;
    return kSuccess;
}

}  // namespace nuvorel
