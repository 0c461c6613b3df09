// Fetching pictures, from the session's track or from one that is opened for the purpose.
#include <algorithm>
#include <utility>

#include "nuvorel/KrSbUtil.h"
#include "nuvorel/hw_post_processing.h"
#include "thumbnails/steps.h"
#include "tracks/Picture.h"
#include "tracks/track_owner.h"

using namespace nuvorel;

namespace {

// What a caller wants, in one bundle. Both pointers are borrowed. The output must have room for a
// picture of `size`, as nothing below can check it.
struct FetchRequest {
    // May be null in a session fetch, unless a still is to be panned.
    const sElement* element;
    PictureSize size;
    uint8_t* output;
    // Read for stills only; the clip paths ignore it.
    bool kenBurns;
};

/// A seek must save this many milliseconds of decoding to be worth its own cost.
constexpr uint32_t kSeekCost = 300;

constexpr char kRefreshFailed[] = "KrSbUtil::getAFrame(): getVideoInfo failed with error:";

// The texts are all that differs in the log between a still fetched in a session and one fetched
// on its own.
struct StillMessages {
    const char* panFailed;
    const char* seekFailed;
    const char* decodeFailed;
};

constexpr StillMessages kSessionMessages{"KrSbUtil::getThumbNail() configureKenBurns() failed with error:",
                                         "KrSbUtil::getThumbNail(): setSeekMode is failed",
                                         "KrSbUtil::getThumbNail(): decodeAFrame is failed"};
constexpr StillMessages kOneShotMessages{"KrSbUtil::createAndGetAFrame() configureKenBurns() failed with error:",
                                         "KrSbUtil::createAndGetAFrame(): setSeekMode is failed",
                                         "KrSbUtil::createAndGetAFrame(): decodeAFrame is failed"};

// The pan runs over the item's own time range, so the time asked for should be on the same scale
// as Start_time and End_time.
KrKenburnConfigInfo panOf(const sElement& element, PictureSize size) {
    return {.startTime = element.Start_time,
            .endTime = element.End_time,
            .mOutputWidth = size.width,
            .mOutputHeight = size.height,
            .mKBRefFrame = element.kenBurnsReference,
            .mKBStartFrame = element.kenBurnsStart,
            .mKBEndFrame = element.kenBurnsEnd,
            .mScrolling = 1};
}

/// The track's output size must be the request's.
uint32_t fetchFromStill(iKrTrack& track, const FetchRequest& request, const StillMessages& messages, uint32_t& time,
                        uint32_t& size) {
    // Runs pan, seek and decode in turn, skipping the rest after the first failure. `time` holds
    // the wanted time on entry and the frame's on success; after a failure `time`, `size` and the
    // output are as they were.
    uint32_t result = kSuccess;
    if (request.kenBurns) {
        result = loggedWithCode(track.configureKenBurns(panOf(*request.element, request.size)), messages.panFailed);
    }
    if (result == kSuccess) result = logged(track.setSeekMode(EXACT_FRAME, time), messages.seekFailed);
    LentFrame frame(track);
    if (result == kSuccess) result = logged(frame.decode(), messages.decodeFailed);
    if (result != kSuccess) return result;
    // The number of bytes follows from the request, not from the frame: 640 by 480 in NV12 is
    // 460800 bytes. A track set to a smaller size would be read past its end.
    std::copy_n(frame.data(), request.size.nv12Bytes(), request.output);
    time = frame.time();
    size = frame.size();
    return kSuccess;
}

uint32_t fetchOnceFromStill(const FetchRequest& request) {
    const TrackPtr track(iKrTrack::getImageTrackObject());
    if (!track) return kOutOfMemory;
    uint32_t result = loggedWithCode(track->setImageOutputProperties(request.size.width, request.size.height),
                                     "KrSbUtil::createAndGetAFrame()::setImageOutputProperties() failed with error:");
    if (result != kSuccess) return result;
    result = loggedWithCode(track->init(request.element->pcInpFileName),
                            "KrSbUtil::createAndGetAFrame() init failed with error:");
    if (result != kSuccess) return result;
    // The picture is the one at the start of the item, which is also where a pan begins. The
    // frame's time and size end here, since this kind of fetch does not report them.
    uint32_t time = request.element->Start_time;
    uint32_t size = 0;
    return fetchFromStill(*track, request, kOneShotMessages, time, size);
}

// Scales and converts a decoded frame into the request's output. Size, rotation, crop and colour
// layout come from `video`, which must describe the format of this very frame; that is why callers
// read it again after a change of format.
uint32_t convertFrame(KrSbUtil& utility, iKrTrack& track, const KrVideoMediaInfo& video, const LentFrame& frame,
                      const FetchRequest& request, bool stretch) {
    HwPPHandle surface = nullptr;
    track.getHwPPHandle(&surface);
    // Planar frames are passed as YU12 and those of every other colour format as NV12.
    return utility.resizeAndColorConversion(
        &surface, reinterpret_cast<char*>(frame.data()), reinterpret_cast<char*>(request.output), video.inputWidth,
        video.inputHeight, request.size.width, request.size.height, video.videoOrientation,
        video.colorFormat == KR_COLOR_PLANAR ? HWPP_FOURCC_YU12 : HWPP_FOURCC_NV12, stretch, video.cropInfo.mCropWidth,
        video.cropInfo.mCropHeight);
}

/// Decodes the sync frame at or before `time`, following any changes of format on the way.
uint32_t decodeSyncFrame(iKrTrack& track, uint32_t time, KrVideoMediaInfo& video, LentFrame& frame) {
    // A change of format yields no picture, so the description is refreshed and the seek repeated.
    // Any other result ends the loop, and so does a failed refresh, which is reported as
    // kFormatChanged.
    while (true) {
        uint32_t result =
            logged(track.setSeekMode(SEEK_PREVIOUS_SYNC, time), "KrSbUtil::getThumbNail():: setSeekMode is failed");
        if (result != kSuccess) return result;
        result = frame.decode();
        if (result != kFormatChanged) return logged(result, "KrSbUtil::getThumbNail():: decodeAFrame is failed");
        if (loggedWithCode(track.getVideoInfo(&video), kRefreshFailed) != kSuccess) return kFormatChanged;
    }
}

// Takes the request by value because it replaces the size: the picture always comes out at
// kThumbnailWidth by kThumbnailHeight, whatever larger size was asked for.
uint32_t fetchOnceFromClip(KrSbUtil& utility, FetchRequest request) {
    constexpr PictureSize kThumbnailSize{kThumbnailWidth, kThumbnailHeight};
    // Makes sure that the thumbnail fits the caller's buffer. Only areas are compared, so twice
    // the width at half the height passes.
    if (request.size.area() < kThumbnailSize.area()) return kBadArgument;
    request.size = kThumbnailSize;

    const TrackPtr track(iKrTrack::getVideoTrackObject());
    if (!track) return kOutOfMemory;
    uint32_t result =
        loggedWithCode(track->init(request.element->pcInpFileName), "KrSbUtil: decodeAframe() init failed with error:");
    if (result != kSuccess) return result;
    KrVideoMediaInfo video{};
    result = logged(track->getVideoInfo(&video), "KrSbUtil: decodeAframe()::getVideoInfo():  is failed");
    if (result != kSuccess) return result;
    LentFrame frame(*track);
    // Settles for a sync frame, so the picture may be from somewhat before Start_time.
    result = decodeSyncFrame(*track, request.element->Start_time, video, frame);
    if (result != kSuccess) return result;
    return loggedWithCode(convertFrame(utility, *track, video, frame, request, false),
                          "KrSbUtil::getThumbNail(): resizeAndColorConvertion returned error");
}

}  // namespace

uint32_t KrSbUtil::getAFrame(sElement* element, uint32_t width, uint32_t height, krThumbNailConfig config,
                             uint32_t* time, uint32_t* size, uint8_t* output, uint8_t kenBurns) {
    // Must come first: without a session `track_` may be null and `fileType_` out of date.
    if (!sessionOpen_) return kWrongState;
    if (time == nullptr || size == nullptr || output == nullptr) return kMissingResource;
    // Only the value 1 turns the pan on.
    const FetchRequest request{element, {width, height}, output, kenBurns == 1};
    if (isStill(fileType_)) {
        if (request.kenBurns && element == nullptr) return kMissingResource;
        // Repeated for each fetch because fetchFromStill() copies as many bytes as the requested
        // size needs, and that may differ from the last one.
        track_->setImageOutputProperties(width, height);
        return fetchFromStill(*track_, request, kSessionMessages, *time, *size);
    }

    // A smart fetch picks the cheaper way to an exact frame. With any other seek mode the caller's
    // choice is used as it is.
    const bool smart = config.fetchKind == KR_FETCH_SMART && config.seekMode == EXACT_FRAME;
    if (!smart) lastRequestedTime_ = 0;  // The decoder moves, so the next smart fetch is no repetition.
    // chooseSmartSeek() runs for smart fetches only. It uses up `decoderReset_`, so after a
    // failure the flag waits through other fetches for the next smart one.
    uint32_t result = logged(track_->setSeekMode(smart ? chooseSmartSeek(*time) : config.seekMode, *time),
                             "KrSbUtil::getAFrame(): setSeekMode is failed");
    if (result != kSuccess) return result;
    LentFrame frame(*track_);
    result = frame.decode();
    *size = frame.size();
    // No picture was written and `*time` still holds the request. With `video_` refreshed, the
    // caller can ask for the same time again.
    if (result == kFormatChanged) {
        loggedWithCode(track_->getVideoInfo(&video_), kRefreshFailed);
        return result;
    }
    if (result != kSuccess) {
        decoderReset_ = true;  // It may have run to the end, past the frames that a later fetch asks for.
        return logged(result, "KrSbUtil::getAFrame(): decodeAFrame is failed");
    }
    *time = lastDecodedTime_ = frame.time();
    return loggedWithCode(convertFrame(*this, *track_, video_, frame, request, config.fetchKind == KR_FETCH_STRETCHED),
                          "KrSbUtil::getAFrame(): video :resizeAndColorConvertion returned error");
}

// Decides whether the decoder should seek or just decode on to `time`. The tests go from the
// strongest reason to the weakest, and the request is recorded before any of them can return.
SeekMode KrSbUtil::chooseSmartSeek(uint32_t time) {
    // 0 stands for no earlier request, so asking for time 0 twice is not taken as a repetition.
    const bool repeated = time != 0 && time == lastRequestedTime_;
    lastRequestedTime_ = time;
    // Comes before the test for repetition: after a failed decode, the same time asked for again
    // needs a real seek. The exchange makes the flag count once.
    if (std::exchange(decoderReset_, false)) return EXACT_FRAME;
    if (repeated) {
        printf_wy("KrSbUtil::getAFrame(): Nothing new to display but continue without seek");
        return EXACT_FRAME_WITHOUT_SEEK;
    }
    // Decoding on only moves forward, so an earlier time needs a seek.
    if (time < lastDecodedTime_) return EXACT_FRAME;

    // Goes in as the wanted time and comes back as that of the sync frame before it.
    uint32_t syncTime = time;
    track_->getPreviousIFrameTimeStamp(&syncTime);
    const uint32_t fromSync = time - syncTime;
    const uint32_t fromLast = time - lastDecodedTime_;
    // With the last frame at 4000 and 5000 wanted, a sync frame at 4800 saves 1000 - 200 = 800 and
    // is worth a seek; one at 4200 saves only 200, so decoding goes on. The first comparison keeps
    // the unsigned difference from wrapping when the sync frame lies before the last decoded one.
    return fromLast > fromSync && fromLast - fromSync > kSeekCost ? EXACT_FRAME : EXACT_FRAME_WITHOUT_SEEK;
}

// Needs no session and leaves an open one alone, as each fetch opens and closes its own track. The
// configuration, time and size parameters are unused: the item's Start_time decides which picture
// is fetched.
uint32_t KrSbUtil::createAndGetAFrame(sElement* element, uint32_t width, uint32_t height, krThumbNailConfig, uint32_t*,
                                      uint32_t*, uint8_t* output, uint8_t kenBurns) {
    if (element == nullptr || output == nullptr) return kMissingResource;
    const FetchRequest request{element, {width, height}, output, kenBurns == 1};
    switch (element->ElementType) {
        case kImageElement: return fetchOnceFromStill(request);
        case kVideoElement: return fetchOnceFromClip(*this, request);
        // Other kinds of item count as a success, with the output left untouched.
        default: return kSuccess;
    }
}
