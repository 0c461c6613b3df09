// Sessions, probing and the operations that are only passed on.
#include "nuvorel/KrSbUtil.h"

#include <utility>

#include "nuvorel/KrPostProcessing.h"
#include "services/heap.h"
#include "thumbnails/steps.h"
#include "tracks/file_types.h"
#include "tracks/track_owner.h"

using namespace nuvorel;

namespace {

// Layers are numbered from 0, so the last one is 18.
constexpr int32_t kCaptionLayers = 19;

constexpr char kInitFailed[] = "KrSbUtil::thumbnailInit() failed with error:";
constexpr char kInfoFailed[] = "KrSbUtil::thumbnailInit(): getVideoInfo failed with error:";

// Every type that is not a still gets a video track. The caller owns the result and tests it for
// null.
iKrTrack* makeTrack(krFileType type) {
    return isStill(type) ? iKrTrack::getImageTrackObject() : iKrTrack::getVideoTrackObject();
}

// Only the result code matters here; the description itself is dropped.
uint32_t describeStill(iKrTrack& track) {
    KrImageMediaInfo image;
    return loggedWithCode(track.getImageInfo(&image), kInfoFailed);
}

}  // namespace

iKrSbUtil* iKrSbUtil::getObject() {
    return new KrSbUtil;
}

uint32_t iKrSbUtil::delObject(iKrSbUtil* utility) {
    delete utility;
    return kSuccess;
}

// Being noexcept, it makes a new expression yield null when this returns null, without running the
// constructor. getObject() then returns null instead of throwing.
void* KrSbUtil::operator new(size_t size) noexcept {
    return HeapAllocated::operator new(size);
}

void KrSbUtil::operator delete(void* block) noexcept {
    HeapAllocated::operator delete(block);
}

uint32_t KrSbUtil::getFileType(const char* path, krFileType* type) {
    // The qualified name reaches the function in the namespace, which the member of the same name
    // hides.
    return nuvorel::getFileType(path, kThumbnailExtensions, type);
}

// Opens a session on one file, ending any earlier one first. When a step fails the session stays
// closed, but a track already made remains in `track_` until the next thumbnailDeInit().
uint32_t KrSbUtil::thumbnailInit(const char* path, void* displayHandle) {
    thumbnailDeInit();
    uint32_t result = getFileType(path, &fileType_);
    if (result != kSuccess) return result;
    track_ = makeTrack(fileType_);
    if (track_ == nullptr) return kOutOfMemory;
    result = isStill(fileType_) ? openStill(path) : openClip(path);
    if (result != kSuccess) return result;
    setDisplayHdl(displayHandle);
    // Set last, so that getAFrame() refuses with kWrongState until the track is ready for use.
    sessionOpen_ = true;
    return kSuccess;
}

// The three fields steer chooseSmartSeek() and describe the decoder's position in one clip. Left
// over from an earlier file, they could make it skip a seek that the new one needs.
uint32_t KrSbUtil::openClip(const char* path) {
    lastDecodedTime_ = 0;
    lastRequestedTime_ = 0;
    decoderReset_ = false;
    const uint32_t result = loggedWithCode(track_->init(path), kInitFailed);
    return result == kSuccess ? loggedWithCode(track_->getVideoInfo(&video_), kInfoFailed) : result;
}

// Each step runs only if the one before succeeded, and the first failure is what the caller gets.
// The size set here is just a start, as getAFrame() sets it again for each still it fetches.
uint32_t KrSbUtil::openStill(const char* path) {
    uint32_t result = loggedWithCode(track_->setImageOutputProperties(kThumbnailWidth, kThumbnailHeight),
                                     "KrSbUtil::setImageOutputProperties() failed with error:");
    if (result == kSuccess) result = loggedWithCode(track_->init(path), kInitFailed);
    return result == kSuccess ? describeStill(*track_) : result;
}

uint32_t KrSbUtil::thumbnailDeInit() {
    sessionOpen_ = false;
    // Having nothing to close is a success, which lets thumbnailInit() call this unconditionally.
    if (track_ == nullptr) return kSuccess;
    const uint32_t result = track_->deInit();
    // The track is deleted even if its deInit() failed; the failure is still returned.
    iKrTrack::delTrackObject(std::exchange(track_, nullptr));
    return result;
}

// Uses a track of its own, so an open session is not disturbed. For a still, `info` is not
// written.
uint32_t KrSbUtil::getFileInfo(const char* path, KrMediaInfo* info) {
    krFileType type{};
    if (const uint32_t result = getFileType(path, &type); result != kSuccess) return result;
    const TrackPtr track(makeTrack(type));
    if (!track) return kOutOfMemory;
    // A still's track is asked without being opened, and so refuses: the export then falls back on its default audio.
    if (isStill(type)) return describeStill(*track);
    return loggedWithCode(track->getMediaProperties(path, info),
                          "KrSbUtil::getFileInfo(): getMediaProperties returned error");
}

// Refuses whatever it is given. Pictures come from getAFrame() and createAndGetAFrame().
uint32_t KrSbUtil::getThumbNail(uint32_t, uint32_t, sElement*, sElement*, krThumbNailConfig, uint32_t, void**,
                                uint32_t*, enumImageFormat, sCaption_params*, float) {
    return kBadArgument;
}

// The handle is ignored, also when it comes from thumbnailInit().
void KrSbUtil::setDisplayHdl(void*) {
    printf_wy("KrSbUtil::setDisplayHdl(): begin");
}

uint32_t KrSbUtil::displayFrame(uint8_t*) {
    return kBadArgument;
}

uint32_t KrSbUtil::colorConversion(char* in, char* out, enumImageFormat format, uint32_t width, uint32_t height) {
    printf_wy("KrSbUtil::colorConversion(): begin");
    return KrPPcolorConversion(in, out, format, width, height);
}

uint32_t KrSbUtil::getMediaBuffer(uintptr_t* buffer, uint32_t first, uint32_t second, uint32_t third, uint32_t fourth) {
    return KrPPgetMediaBuffer(buffer, first, second, third, fourth);
}

int32_t KrSbUtil::resizeAndColorConversion(void** surface, char* in, char* out, uint32_t inputWidth,
                                           uint32_t inputHeight, uint32_t outputWidth, uint32_t outputHeight,
                                           uint32_t rotation, int32_t inputFourcc, uint8_t originalResolution,
                                           uint32_t cropWidth, uint32_t cropHeight) {
    printf_wy("resizeAndColorConvertion: calling KrPpResizeAndColorConversion 0x%x", inputFourcc);
    return KrPpResizeAndColorConversion(surface, in, out, inputWidth, inputHeight, outputWidth, outputHeight, rotation,
                                        inputFourcc, originalResolution, cropWidth, cropHeight);
}

int32_t KrSbUtil::getUsableCaptionLayer() {
    // Each call takes the next layer, and -1 means that none is left. Opening or closing a session
    // gives no layers back.
    return captionLayersTaken_ < kCaptionLayers ? captionLayersTaken_++ : -1;
}
