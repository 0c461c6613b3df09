// Opening, describing, probing and closing.
#include "services/text.h"
#include "tracks/KrVideoTrack/KrVideoTrack.h"

using namespace android;

iKrTrack* iKrTrack::getVideoTrackObject() {
    return new nuvorel::KrVideoTrack;
}

namespace nuvorel {
namespace {

// The longest time that deInit waits for the caller to release a lent frame before it takes the
// frame back.
constexpr std::chrono::milliseconds kLentFramePatience{200};

KrColorFormat colorFormatOf(int32_t platformFormat) {
    switch (platformFormat) {
        case OMX_COLOR_FormatYUV420Planar: return KR_COLOR_PLANAR;
        case OMX_COLOR_FormatYUV420SemiPlanar: return KR_COLOR_SEMI_PLANAR;
        case OMX_QCOM_COLOR_FormatYUV420PackedSemiPlanar64x32Tile2m8ka:
        case OMX_QCOM_COLOR_FormatYUV420PackedSemiPlanar32m: return KR_COLOR_TILED;
        default: return KR_COLOR_OTHER;
    }
}

}  // namespace

KrVideoTrack::KrVideoTrack() : StreamTrack("KrVideoTrack", StreamKind::kVideo, kLentFramePatience) {
    reset();
}

KrVideoTrack::~KrVideoTrack() {
    const MethodTrace trace(className_, "~KrVideoTrack");
}

// Brings the track to its state before a file is opened. The constructor and init both call it, so
// nothing read from an earlier file shows up in the description of the next one.
void KrVideoTrack::reset() {
    next_.reset();
    resetPosition();
    syncSource_.clear();
    info_ = {};
    info_.codecType = KR_VIDEO_CODEC_INVALID;
    grid_ = {};
    thinning_ = {};
    DataSource::RegisterDefaultSniffers();
}

uint32_t KrVideoTrack::init(const char* path) {
    const Operation operation(*this, "init");
    LOG_VERBOSE("KrVideoTrack::init() begin and filename is %s", printable(path));
    // A track that is already open has to go through deInit first; its decoder and position are
    // left untouched here.
    if (!operation.findsClosed()) return kWrongState;
    reset();
    if (!path_.assign(path)) {
        LOG_ERROR("KrVideoTrack::init(): creating datasource is failed");
        return kMissingResource;
    }

    ChosenStream stream;
    if (const uint32_t result = chooseStream("init", path, &fileType_, stream); result != kSuccess) return result;
    // The container's description comes first, with a default for a missing frame rate.
    // setVideoInfo then lays over it what the decoder reports.
    describeVideo(*stream.format, info_);
    if (info_.frameRate == 0) {
        LOG_VERBOSE("Extractor input frameRate is Zero, setting to 30");
        info_.frameRate = kDefaultFrameRate;
    }

    if (const uint32_t result = createDecoder(stream.source); result != kSuccess) return result;
    decoder_->start();
    setVideoInfo("KrVideoTrack::init() setVideoInfo");
    // Set only once the decoder exists and has started, so the failures above leave the track
    // closed.
    mState = kOpened;

    // Without a surface the track stays open: a caller who converts nothing can still decode.
    if (wyHWCreateSurface != nullptr) surface_ = wyHWCreateSurface();
    if (surface_ != nullptr) return kSuccess;
    LOG_VERBOSE("KrVideoTrack::init() HWPP create error");
    // Unlike the earlier failures, this result leaves the track open: deInit is still due, and
    // another init would return kWrongState.
    return kMissingResource;
}

// Refreshes info_ from the decoder's output format, after opening and again whenever a read
// reports a format change. A duration of 0 counts as unknown and does not replace the one already
// held.
uint32_t KrVideoTrack::setVideoInfo(const char* label) {
    const sp<MetaData> format = decoder_->getFormat();
    if (!format) return kWrongState;
    takeIfPresent(*format, kKeyWidth, info_.inputWidth);
    takeIfPresent(*format, kKeyHeight, info_.inputHeight);
    takeIfPresent(*format, kKeyFrameRate, info_.frameRate);
    takeIfPresent(*format, kKeyRotation, info_.videoOrientation);
    if (const int64_t duration = format->int64Or(kKeyDuration, 0); duration != 0) {
        info_.duration = toMilliseconds(duration);
    }
    if (int32_t platformFormat = 0; format->findInt32(kKeyColorFormat, &platformFormat)) {
        info_.colorFormat = colorFormatOf(platformFormat);
        if (info_.colorFormat == KR_COLOR_OTHER) {
            LOG_ERROR("%s color format is other than OMX_COLOR_FormatYUV420Planar and OMX_COLOR_FormatYUV420SemiPlanar",
                      label);
        }
    }
    // Comes after the width and height, because the default crop is worked out from them.
    takeCrop(*format, label);
    return kSuccess;
}

void KrVideoTrack::takeCrop(const MetaData& format, const char* label) {
    int32_t left = 0;
    int32_t top = 0;
    // The edges are inclusive and start out as the whole picture. A width of 1920 gives a right
    // edge of 1919, and 1919 - 0 + 1 leads back to a crop width of 1920. A coded height of 1088
    // with a crop from 0 to 1079 gives a crop height of 1080.
    auto right = static_cast<int32_t>(info_.inputWidth - 1);
    auto bottom = static_cast<int32_t>(info_.inputHeight - 1);
    if (!format.findRect(kKeyCropRect, &left, &top, &right, &bottom)) {
        LOG_VERBOSE("%s kKeyCropRect Failed resetting crop information", label);
    }
    KrCropInfo& crop = info_.cropInfo;
    crop.cropLeft = left;
    crop.cropTop = top;
    crop.cropRight = right;
    crop.cropBottom = bottom;
    crop.mCropWidth = crop.cropRight - crop.cropLeft + 1;
    crop.mCropHeight = crop.cropBottom - crop.cropTop + 1;
}

// The values can change while decoding, so a caller that receives kFormatChanged should ask again.
uint32_t KrVideoTrack::getVideoInfo(KrVideoMediaInfo* info) {
    const Operation operation(*this, "getVideoInfo");
    if (!operation.findsOpen()) return kWrongState;
    info->codecType = info_.codecType;
    info->inputWidth = info_.inputWidth;
    info->inputHeight = info_.inputHeight;
    info->duration = info_.duration;
    info->frameRate = info_.frameRate;
    info->videoOrientation = info_.videoOrientation;
    info->cropInfo = info_.cropInfo;
    info->colorFormat = info_.colorFormat;
    return kSuccess;
}

// The track keeps ownership of the surface, and deInit destroys it. The handle is null if init
// could not create one.
uint32_t KrVideoTrack::getHwPPHandle(void** handle) {
    const Operation operation(*this, "getHwPPHandle");
    *handle = surface_;
    return kSuccess;
}

// Probes a file through a MediaFile of its own, so a stream that this track has open is not
// affected. `info` is written only after the file has opened.
uint32_t KrVideoTrack::getMediaProperties(const char* path, KrMediaInfo* info) {
    const Operation operation(*this, "getMediaProperties");
    LOG_VERBOSE("KrVideoTrack::getMediaProperties() begin with filename %s", printable(path));
    if (info == nullptr) return kMissingResource;
    MediaFile file = mediaFile("getMediaProperties");
    krFileType type{};
    if (const uint32_t result = file.open(path, &type); result != kSuccess) return result;

    // Marked invalid beforehand, so the caller can tell which of the two kinds the file lacks.
    info->video.codecType = KR_VIDEO_CODEC_INVALID;
    info->audio.codecType = KR_AUDIO_CODEC_INVALID;
    const auto video = file.firstStream(StreamKind::kVideo);
    if (video) {
        describeVideo(*video->format, info->video);
        if (info->video.codecType == KR_VIDEO_CODEC_INVALID) {
            LOG_ERROR("KrVideoTrack::getMediaProperties(): video track is INVALID");
        }
    }
    const bool hasAudio = probeAudio(file, info->audio);
    LOG_VERBOSE("KrVideoTrack::getMediaProperties(): clear the extractor");
    // A stream that is present but has an unknown codec still counts as success; only a file with
    // neither kind fails.
    return video || hasAudio ? kSuccess : kNoUsableStream;
}

uint32_t KrVideoTrack::deInit() {
    LOG_VERBOSE("KrVideoTrack::deInit() begin before lock");
    const Operation operation(*this, "deInit");
    if (!operation.findsOpen()) return kWrongState;
    // Comes before the decoder is closed, because the lent buffer came from it. The caller can
    // still hand the frame back meanwhile, since releaseDecodedBuffer does not take the track's
    // lock.
    awaitLentBuffer();
    grid_ = {};
    next_.reset();  // before the decoder that it belongs to
    closeDecoder();
    if (syncSource_) {
        // Balances the start in createNextExtractor.
        syncSource_->stop();
        syncSource_.clear();
        LOG_VERBOSE("KrVideoTrack::deInit(): cleared the video track");
    }
    if (wyHWDestorySurface != nullptr && !wyHWDestorySurface(surface_)) {
        LOG_VERBOSE("KrVideoTrack::deInit() HWPP delete error");
    }
    surface_ = nullptr;
    return kSuccess;
}

}  // namespace nuvorel
