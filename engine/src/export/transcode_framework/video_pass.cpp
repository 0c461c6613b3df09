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

}  // namespace

uint32_t VideoPass::run(VT_file_properties& request) {
    uint32_t result = prepare(request);
    while (result == kSuccess && !ended_) {
        result = pollEvents();
        if (result == kSuccess) result = scene_ ? passSceneFrame() : passClipFrame();
    }
    return result == kSuccess ? queueHeld(pictureEnd()) : result;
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
    track_.setTargetFramerate(VtOutFileProperties.framerate, item_.End_time);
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

uint32_t VideoPass::passSceneFrame() {
    const auto size = static_cast<uint32_t>(outputFrameBytes());
    const uint32_t time = scene_->nextTime();
    if (!acceptTime(time, size) || isHeldFrame(time)) return kSuccess;
    wy_memcpy(next_.data(), scene_->frameAt(time), static_cast<int32_t>(size));
    return show(time);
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
    if (!acceptTime(decoded.time(), decoded.size()) || isHeldFrame(newestFrameTime_)) return kSuccess;
    if (decoded.size() == 0 || !convert(decoded.data())) return kEncodeFailed;
    decoded.release();  // the encoder's queue may keep us waiting
    return show(newestFrameTime_);
}

void VideoPass::noteNewestFrame() {
    uint32_t time = 0;
    track_.getLastDecodedTimeStamp(&time);
    // A track that is holding its last frame reports the end time instead.
    if (time != item_.End_time) newestFrameTime_ = std::max(newestFrameTime_, time);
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
    ended_ = uint64_t{time} + 1000 / source_.frameRate >= item_.End_time;
    return true;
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

/// @return whether the frame of `ownTime` is the held one again, or one that is due no later: it is not shown.
bool VideoPass::isHeldFrame(uint32_t ownTime) const {
    return heldStart_ && std::max(ownTime, item_.Start_time) - item_.Start_time <= *heldStart_;
}

/// Ends the held frame where the next one, in next_ and of `ownTime`, begins, and holds that one instead.
uint32_t VideoPass::show(uint32_t ownTime) {
    const uint32_t start = heldStart_ ? std::max(ownTime, item_.Start_time) - item_.Start_time : 0;
    if (const uint32_t result = queueHeld(start); result != kSuccess) return result;
    std::swap(frame_, next_);
    heldStart_ = start;
    return kSuccess;
}

/// Queues the held frame, shown up to `end`, as one sample for each slot of the output's rate that ends in that time.
uint32_t VideoPass::queueHeld(uint32_t end) {
    if (!heldStart_) return kSuccess;
    const uint32_t start = *std::exchange(heldStart_, std::nullopt);
    // Due at or after the item's end, it is not shown: the frame before lasts to the end.
    if (end <= start) return kSuccess;
    const uint64_t rate = std::max(VtOutFileProperties.framerate, 1U);
    const auto slotsBy = [rate](uint64_t time) { return (time * rate + 500) / 1000; };
    const uint32_t span = end - start;
    const auto samples = static_cast<uint32_t>(std::clamp<uint64_t>(slotsBy(end) - slotsBy(start), 1, span));
    for (uint32_t k = 1; k <= samples; ++k) {
        const auto stamp = static_cast<uint32_t>(start + uint64_t{span} * k / samples);
        if (const uint32_t result = encode(stamp, start + item_.Start_time); result != kSuccess) return result;
    }
    return kSuccess;
}

/// @return where the item's last frame ends: at the item's end, unless the clip broke off before it; then the frame
/// lasts one slot of the output's rate.
uint32_t VideoPass::pictureEnd() const {
    if (!brokeOff_) return item_.End_time - std::min(item_.Start_time, item_.End_time);
    return heldStart_ ? *heldStart_ + 1000 / std::max(VtOutFileProperties.framerate, 1U) : lastStamp_;
}

uint32_t VideoPass::encode(uint32_t stamp, uint32_t ownTime) {
    const uint32_t step = stamp - lastStamp_;
    printf_wy("cumulative_TimeStamp is %d, time_stamp %d, start_time %d", stamp, ownTime, item_.Start_time);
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
