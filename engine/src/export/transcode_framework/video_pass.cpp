#include "export/transcode_framework/video_pass.h"

#include <algorithm>

#include "export/encoder_thread.h"
#include "export/output.h"
#include "export/progress.h"
#include "export/transcode_framework/control.h"
#include "nuvorel/hw_post_processing.h"
#include "nuvorel/trans_video.h"
#include "nuvorel/writer_3gp_RE.h"
#include "tracks/frame_fourcc.h"
#include "tracks/track_owner.h"

namespace nuvorel {
namespace {

constexpr uint32_t kLongestStampStep = 3000;
constexpr uint32_t kDefaultFrameRate = 30;
constexpr uint64_t kSecond = 1000;

}  // namespace

uint32_t VideoPass::run(VT_file_properties& request) {
    uint32_t result = prepare(request);
    while (result == kSuccess && !finished_) {
        result = pollEvents();
        if (result == kSuccess) result = advance();
    }
    return result;
}

uint32_t VideoPass::prepare(VT_file_properties& request) {
    if (isSoundScene()) {
        if (const uint32_t result = scene_.emplace().prepare(context_, request); result != kSuccess) return result;
    }
    printf_wy("\n **  VT_OpElem: bitmap blending complete \n");

    frame_ = HeapArray<char>::uninitialized(kFrameBufferBytes);
    if (!frame_) {
        printf_wy("Vt_Op_Elem: decodedFrame memory allocation failed\n");
        return kOutOfMemory;
    }
    next_ = HeapArray<char>::uninitialized(kFrameBufferBytes);
    if (!next_) {
        printf_wy("Vt_Op_Elem: encodedFrame memory allocation failed\n");
        return kOutOfMemory;
    }
    describeSource();
    rate_ = std::max(VtOutFileProperties.framerate, 1U);
    slots_ = std::max<uint32_t>(static_cast<uint32_t>((uint64_t{window()} * rate_ + kSecond / 2) / kSecond), 1);
    // So that the track also serves the last slot that begins inside the window.
    const uint32_t slot = static_cast<uint32_t>(kSecond / rate_);
    trackEnd_ = item_.End_time > UINT32_MAX - slot ? UINT32_MAX : item_.End_time + slot;
    track_.setTargetFramerate(rate_, trackEnd_);
    return kSuccess;
}

void VideoPass::describeSource() {
    if (track_.getVideoInfo(&source_) == kSuccess) {
        context_.pFileWriterData->rotation = source_.videoOrientation;  // the player turns the picture, not we
    } else {
        printf_wy("outputWidth %d  outputHeight %d", VtOutFileProperties.outputWidth, VtOutFileProperties.outputHeight);
    }
    if (source_.frameRate == 0) source_.frameRate = kDefaultFrameRate;
}

uint32_t VideoPass::pollEvents() {
    const uint32_t reopenAt = resumeTime();
    const PollOutcome outcome = pollExportEvents(&context_, reopenAt, &item_);
    if (outcome == PollOutcome::kNoQueue || GetExportState() == WY_EXPORT_IDLE) {
        printf_wy("VT_Op_Elm : VT_userInteration_flag is %d\n", VT_userInteration_flag.load());
        acknowledgeStop();
        return kStopped;
    }
    if (outcome == PollOutcome::kNotReopened) return kClipNotOpened;
    if (outcome == PollOutcome::kReopened) {
        describeSource();  // the file may have been replaced meanwhile
        gridOrigin_ = reopenAt;
        catchingUp_ = true;
    }
    return encoderThreadResult();
}

// The track lays its grid of frames from the seek time, and which frame fills a slot depends on the slots before it. A
// whole number of seconds into the item gives the same grid again, and a second's run-up the same frames. The run-up
// must lie inside the stream, even when its last frame is being held.
uint32_t VideoPass::resumeTime() const {
    const uint32_t reached = std::min(lastTime_.value_or(0), newestFrameTime_);
    const uint32_t seconds = reached > item_.Start_time ? (reached - item_.Start_time) / 1000 : 0;
    return item_.Start_time + (std::max(seconds, 1U) - 1) * 1000;
}

/// Does the next output frame's work: queues one sample of the held frame, or takes the next frame.
uint32_t VideoPass::advance() {
    if (holdEnd_) return queueSample();
    if (!ended_) return scene_ ? passSceneFrame() : passClipFrame();
    if (!heldStart_) {
        finished_ = true;
        return kSuccess;
    }
    holdEnd_ = pictureEnd();
    return queueSample();
}

uint32_t VideoPass::passSceneFrame() {
    const auto size = static_cast<uint32_t>(outputFrameBytes());
    const uint32_t time = scene_->nextTime();
    if (!acceptTime(time, size) || !isShown(time)) return kSuccess;
    wy_memcpy(next_.data(), scene_->frameAt(time), static_cast<int32_t>(size));
    follow(time);
    return kSuccess;
}

uint32_t VideoPass::passClipFrame() {
    LentFrame decoded(track_);
    const uint32_t result = decoded.generateAtTargetRate();
    if (result == kFormatChanged) {
        printf_wy("\n **  VT_OpElem: ReQuerying video \n");
        describeSource();
        track_.setSeekMode(EXACT_FRAME, gridOrigin_);
        return kSuccess;
    }
    if (result != kSuccess) {
        ended_ = true;
        if (result != kEndOfStream) {
            printf_wy("==== VT_Op_Elm Decoder Failed Line %d \t Ret=%d=== \n", __LINE__, result);
            brokeOff_ = true;
        }
        return result == kOutOfMemory ? kOutOfMemory : kSuccess;
    }

    noteNewestFrame();
    if (!acceptTime(decoded.time(), decoded.size()) || !isShown(newestFrameTime_)) return kSuccess;
    if (decoded.size() == 0 || !convert(decoded.data())) return kEncodeFailed;
    decoded.release();  // the encoder's queue may keep us waiting
    follow(newestFrameTime_);
    return kSuccess;
}

void VideoPass::noteNewestFrame() {
    uint32_t time = 0;
    track_.getLastDecodedTimeStamp(&time);
    // A track that is holding its last frame reports the end time instead.
    if (time != trackEnd_) newestFrameTime_ = std::max(newestFrameTime_, time);
}

bool VideoPass::acceptTime(uint32_t time, uint32_t size) {
    if (time == 0 && item_.Start_time != 0) {
        printf_wy(
            "\n time_stamp is zero, fetch the next frame, **skip this retval is %d outBufSize %d nxt_time_stamp %d \n",
            kSuccess, size, item_.Start_time);
        return false;
    }
    if (catchingUp_ && lastTime_ && time <= *lastTime_) return false;
    catchingUp_ = false;

    if (time < lastTime_.value_or(0)) {
        printf_wy(
            "something fishy incase of webm file so exit and export whatever until now outBufSize %d retVal2 is %d \n",
            size, kSuccess);
        printf_wy("\n Fishy buffer being released \n");
        ended_ = brokeOff_ = true;
        return false;
    }
    printf_wy("TimeStamp : previous stamp= %d, current stamp = %d \n", lastTime_.value_or(0), time);
    printf_wy("decoding succeeded.");
    lastTime_ = time;
    return true;
}

/// @return whether the frame of `ownTime` begins an output frame: it is newer than the held one and begins in a later
/// slot. One that begins past the window ends the item's pictures.
bool VideoPass::isShown(uint32_t ownTime) {
    const uint32_t slot = slotAt(placeOf(ownTime));
    if (slot >= slots_) {
        ended_ = true;
        return false;
    }
    return !heldStart_ || (ownTime > heldOwnTime_ && slot > slotAt(*heldStart_));
}

bool VideoPass::convert(uint8_t* decoded) {
    const VT_out_file_properties& output = VtOutFileProperties;
    HwPPHandle surface = nullptr;
    track_.getHwPPHandle(&surface);
    printf_wy("[HWPP] Handle : %p", surface);
    printf_wy("Export... outVideoInfo.inputWidth %d  outVideoInfo.inputHeight  %d\n", source_.inputWidth,
              source_.inputHeight);
    printf_wy("Export... outputWidth %d  outputHeight  %d\n", output.outputWidth, output.outputHeight);

    HwPPRectDef geometry{
        static_cast<int32_t>(source_.inputWidth),          static_cast<int32_t>(source_.inputHeight),
        static_cast<int32_t>(output.outputWidth),          static_cast<int32_t>(output.outputHeight),
        static_cast<int32_t>(source_.cropInfo.mCropWidth), static_cast<int32_t>(source_.cropInfo.mCropHeight),
    };
    return WyHwPostProcess != nullptr &&
           WyHwPostProcess(&surface, reinterpret_cast<char*>(decoded), next_.data(), 0, fourccOf(source_.colorFormat),
                           HWPP_FOURCC_NV12, 0, &geometry) != 0;
}

/// Makes the frame in next_, of `ownTime`, the one that follows the held frame; the item's first is held at once.
void VideoPass::follow(uint32_t ownTime) {
    if (heldStart_) {
        holdEnd_ = placeOf(ownTime);
        nextOwnTime_ = ownTime;
        nextWaits_ = true;
        return;
    }
    std::swap(frame_, next_);
    heldStart_ = 0;
    heldOwnTime_ = ownTime;
}

/// Queues the held frame for one slot: to the slot's end, or to the hold's end when that comes within the next slot.
/// After the hold's last slot the frame that follows is held instead.
uint32_t VideoPass::queueSample() {
    const uint32_t slot = slotAt(lastStamp_);
    const uint32_t end = slotAt(*holdEnd_) <= slot + 1 ? *holdEnd_ : slotStart(slot + 1);
    if (const uint32_t result = encode(end); result != kSuccess) return result;
    if (lastStamp_ < *holdEnd_) return kSuccess;

    holdEnd_.reset();
    if (!std::exchange(nextWaits_, false)) {
        finished_ = true;
        return kSuccess;
    }
    std::swap(frame_, next_);
    heldStart_ = lastStamp_;
    heldOwnTime_ = nextOwnTime_;
    return kSuccess;
}

/// @return where the item's last frame ends: at the item's end, unless the clip broke off before it; then the frame
/// lasts to the end of its slot.
uint32_t VideoPass::pictureEnd() const {
    const uint32_t slot = slotAt(*heldStart_);
    return !brokeOff_ || slot + 1 >= slots_ ? window() : slotStart(slot + 1);
}

uint32_t VideoPass::window() const {
    return item_.End_time - std::min(item_.Start_time, item_.End_time);
}

uint32_t VideoPass::slotStart(uint32_t slot) const {
    return static_cast<uint32_t>(uint64_t{slot} * kSecond / rate_);
}

/// @return the slot in which `time`, from the item's start, lies: slots_ at or past the last one's end.
uint32_t VideoPass::slotAt(uint32_t time) const {
    if (time >= window()) return slots_;
    // The last slot whose start, rounded down to a millisecond, is not after the time.
    const uint64_t slot = ((uint64_t{time} + 1) * rate_ + kSecond - 1) / kSecond - 1;
    return static_cast<uint32_t>(std::min<uint64_t>(slot, slots_));
}

/// @return where a frame of `ownTime` in the source lies in the item.
uint32_t VideoPass::placeOf(uint32_t ownTime) const {
    return std::max(ownTime, item_.Start_time) - item_.Start_time;
}

uint32_t VideoPass::encode(uint32_t stamp) {
    const uint32_t step = stamp - lastStamp_;
    printf_wy("cumulative_TimeStamp is %d, time_stamp %d, start_time %d", stamp, heldOwnTime_, item_.Start_time);
    printf_wy("TimeStamp is %d", step);
    if (step > kLongestStampStep) {
        printf_wy(
            "(TimeStamp < 0) || ((cumulative_TimeStamp - previousTimeStamp) TimeStamp is %d, reviousTimeStamp %d, "
            "context->pFileWriterData->video_timescale %d",
            step, lastStamp_, context_.pFileWriterData->videoTimeScale);
        return kWriteFailed;
    }

    // The encoder thread drops a frame whose stamp does not advance. Once encoded, the frames that follow depend on it.
    if (const uint32_t place = stamp + total_video_time_elapsed; place > lastQueuedStamp) {
        const uint32_t result = VT_Encode_Video_Frame(frame_.data(), nullptr, nullptr, &context_, place);
        if (result != kSuccess) {
            printf_wy("==== VT_Op_Elm Failed Line %d \t Ret=%d=== \n", __LINE__, result);
            return kEncodeFailed;
        }
        lastQueuedStamp = place;
    }
    lastStamp_ = stamp;
    return kSuccess;
}

}  // namespace nuvorel
