// The frames of a JPEG: the still itself, or a Ken Burns pan across it.
#include <algorithm>

#include "nuvorel/Trans_ImageCodecAbstraction.h"
#include "nuvorel/yuv_transform.h"
#include "tracks/KrImageTrack/KrImageTrack.h"

namespace nuvorel {
namespace {

/// Thumbnails pan across a picture of the size that the image cache keeps.
constexpr uint32_t kThumbnailWidth = 320;
constexpr PictureSize kThumbnailWorkingSize{1280, 960};

uint32_t doubled(uint32_t side) {
    return std::min(side, UINT32_MAX / 2) * 2;
}

}  // namespace

uint32_t KrImageTrack::configureKenBurns(KrKenburnConfigInfo config) {
    const Operation operation(*this, "configureKenBurns");
    LOG_VERBOSE("KrImageTrack::configureKenBurns() mScrolling %d", static_cast<uint8_t>(config.mScrolling));
    kenBurns_ = config;
    outputSize_ = {config.mOutputWidth, config.mOutputHeight};
    mSeekTime = config.startTime;
    mKenBurnsEffectEnabled = true;
    panEnded_ = false;
    return kSuccess;
}

/// The size at which the JPEG is needed. A pan zooms in, so it wants more pixels than it shows.
PictureSize KrImageTrack::workingSize() const {
    if (!mKenBurnsEffectEnabled) return outputSize_;
    if (outputSize_.width == kThumbnailWidth) return kThumbnailWorkingSize;
    return {doubled(outputSize_.width), doubled(outputSize_.height)};
}

/// @return kSuccess; kOutOfMemory when the picture would not fit; 0 when the decoder fails.
uint32_t KrImageTrack::decodeJpeg() {
    const PictureSize size = workingSize();
    if (!fitsImageBuffer(size) || !fitsImageBuffer(outputSize_)) return kOutOfMemory;
    if (heldSize_ == size) return kSuccess;
    heldSize_.reset();
    const uint32_t result = VT_Decode_Image(mFileName.c_str(), mImageBuffer.data(), &size.width, &size.height,
                                            mKenBurnsEffectEnabled, &orientation_);
    if (result == kSuccess) heldSize_ = size;
    return result;
}

uint32_t KrImageTrack::renderJpegFrame(uint32_t* size) {
    // A session renders at one size only.
    if (KB_pHandle && PictureSize{KB_pHandle->width, KB_pHandle->height} != outputSize_) KB_pHandle.reset();
    if (!KB_pHandle) {
        const uint32_t decoded = decodeJpeg();
        if (decoded != kSuccess) return decoded == kOutOfMemory ? kOutOfMemory : kDecodeFailed;
        if (mKenBurnsEffectEnabled && !openPan()) return kBadArgument;
    }
    if (KB_pHandle && !panEnded_ && !renderPanFrame()) return kBadArgument;
    *size = static_cast<uint32_t>(outputSize_.area() * 2);
    ++frameCount_;
    return kSuccess;
}

/// Starts the pan at the time of the last seek or set-up. Later seeks do not move it.
bool KrImageTrack::openPan() {
    const auto framesIn = [](uint32_t time) { return static_cast<uint32_t>(time * kFramesPerSecond / 1000); };
    const uint32_t total_numFrames = framesIn(kenBurns_.endTime);
    const uint32_t lCurFrm = std::max(std::min(framesIn(mSeekTime), total_numFrames), 1U);
    const ICImageDef picture = imageBufferAs(workingSize());
    int32_t error = 0;
    KB_pHandle.reset(Seek_KenBurnsEffect_MultipleFrames(&picture, 0, lCurFrm, total_numFrames, KB_AUTOMATIC, 0,
                                                        outputSize_.width, outputSize_.height, &kenBurns_.mKBRefFrame,
                                                        &kenBurns_.mKBStartFrame, &kenBurns_.mKBEndFrame, &error));
    panEnded_ = false;
    if (KB_pHandle && (error == 0 || error == KB_MORE_FRAMES)) return true;
    printf_wy("failed to seek the kenburns error val %d", error);
    KB_pHandle.reset();
    return false;
}

bool KrImageTrack::renderPanFrame() {
    ICImageDef* rendered = nullptr;
    const int32_t result = ApplyKenBurnsEffect(KB_pHandle.get(), 0, &rendered);
    if (result != KB_MORE_FRAMES && result != KB_LAST_FRAME) {
        printf_wy("error value is %d", result);
        return false;
    }
    const HeapPtr<ICImageDef> frame(rendered);
    const HeapPtr<uint8_t> pixels(frame->imgPtr);

    heldSize_.reset();  // The session has a copy of its own.
    if (PictureSize{frame->uWidth, frame->uHeight} == outputSize_) {
        std::copy_n(pixels.get(), outputSize_.nv12Bytes(), mImageBuffer.data());
    } else {
        // The frame has the working picture's shape, which for a thumbnail need not be the output's.
        ICImageDef out = imageBufferAs(outputSize_);
        if (WY_resize_AspectRatio_Roate(frame.get(), &out, 0) != 1) return false;
    }
    panEnded_ = result == KB_LAST_FRAME;
    return true;
}

}  // namespace nuvorel
