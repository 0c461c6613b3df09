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

    for (HeapArray<char>* buffer : {&held_.picture, &candidate_.picture, &waiting_.picture}) {
        *buffer = HeapArray<char>::uninitialized(kFrameBufferBytes);
        if (!*buffer) {
            printf_wy(buffer == &held_.picture ? "Vt_Op_Elem: decodedFrame memory allocation failed\n"
                                               : "Vt_Op_Elem: encodedFrame memory allocation failed\n");
            return kOutOfMemory;
        }
    }
    describeSource();
    rate_ = std::max(VtOutFileProperties.framerate, 1U);
    slots_ = std::max<uint32_t>(static_cast<uint32_t>((uint64_t{window()} * rate_ + kSecond / 2) / kSecond), 1);
    return kSuccess;
}

void VideoPass::describeSource() {
    isVideo_ = track_.getVideoInfo(&source_) == kSuccess;
    if (isVideo_) {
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
        seekTime_ = reopenAt;
        catchingUp_ = true;
    }
    return encoderThreadResult();
}

/// The frames come again from the newest one decoded, which lies inside the stream even when it is the last.
uint32_t VideoPass::resumeTime() const {
    return newestTime_.value_or(item_.Start_time);
}

/// Does the next output frame's work: queues one sample of the held frame, or takes the next frame, or, at the end of
/// the pictures, shows the frame still waiting and holds the last one to its end.
uint32_t VideoPass::advance() {
    if (samplesLeft_ != 0) return queueSample();
    if (!ended_) return scene_ ? passSceneFrame() : passClipFrame();
    if (candidate_.present) {
        beginHold(candidate_.start, candidate_.slot);
    } else if (held_.present) {
        const bool cutShort = brokeOff_ && held_.slot + 1 < slots_;
        beginHold(cutShort ? slotTime(held_.slot + 1) : window(), cutShort ? held_.slot + 1 : slots_);
    } else {
        finished_ = true;
        return kSuccess;
    }
    return queueSample();
}

uint32_t VideoPass::passSceneFrame() {
    const auto size = static_cast<uint32_t>(outputFrameBytes());
    const uint32_t time = scene_->nextTime();
    if (!acceptTime(time, size)) return kSuccess;
    return place(time, [&](char* picture) {
        wy_memcpy(picture, scene_->frameAt(time), static_cast<int32_t>(size));
        return true;
    });
}

uint32_t VideoPass::passClipFrame() {
    LentFrame decoded(track_);
    // A still's track gives no frames to a pass: outside a sound scene a photograph adds no video.
    const uint32_t result = isVideo_ ? decoded.decode() : kBadArgument;
    if (result == kFormatChanged) {
        printf_wy("\n **  VT_OpElem: ReQuerying video \n");
        describeSource();
        track_.setSeekMode(EXACT_FRAME, seekTime_);
        catchingUp_ = true;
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
    if (!acceptTime(decoded.time(), decoded.size())) return kSuccess;
    if (startsAfterFirstOutputFrame(decoded.time())) {
        lookBack(decoded.time());
        return kSuccess;
    }
    // The encoder's queue may keep us waiting, so the frame goes back as soon as it is converted.
    return place(decoded.time(), [&](char* picture) {
        const bool converted = decoded.size() != 0 && convert(decoded.data(), picture);
        decoded.release();
        return converted;
    });
}

bool VideoPass::acceptTime(uint32_t time, uint32_t size) {
    // Looking back, the clip's first frame may well be the one on screen at the item's start.
    if (time == 0 && item_.Start_time != 0 && !lookingBack()) {
        printf_wy(
            "\n time_stamp is zero, fetch the next frame, **skip this retval is %d outBufSize %d nxt_time_stamp %d \n",
            kSuccess, size, item_.Start_time);
        return false;
    }
    // After a pause or a change of format the frames already taken come again. A frame of the same time as the one
    // before adds nothing.
    if (newestTime_ && (catchingUp_ || time == *newestTime_) && time <= *newestTime_) return false;
    catchingUp_ = false;

    if (newestTime_ && time < *newestTime_) {
        printf_wy(
            "something fishy incase of webm file so exit and export whatever until now outBufSize %d retVal2 is %d \n",
            size, kSuccess);
        printf_wy("\n Fishy buffer being released \n");
        ended_ = brokeOff_ = true;
        return false;
    }
    printf_wy("TimeStamp : previous stamp= %d, current stamp = %d \n", newestTime_.value_or(0), time);
    printf_wy("decoding succeeded.");
    newestTime_ = time;
    return true;
}

/// @return whether the item's first frame from the seek is not due at its first output frame, so that an earlier one,
/// the frame on screen at the item's start, is shown there first.
bool VideoPass::startsAfterFirstOutputFrame(uint32_t ownTime) const {
    return !held_.present && !lookedBack_ && item_.Start_time > 0 && ownTime > item_.Start_time &&
           dueSlot(ownTime - item_.Start_time) > 0;
}

/// Has the track read again from the sync frame before the item's start, as far as `ownTime`: the latest frame before
/// it begins the item's first output frame, however long before the item it began.
void VideoPass::lookBack(uint32_t ownTime) {
    lookedBack_ = true;
    backUntil_ = ownTime;
    newestTime_.reset();
    track_.setSeekMode(SEEK_PREVIOUS_SYNC, item_.Start_time);
}

/// Gives the frame of `ownTime` its place: the item's first is held at once, also when it lies past the window's end;
/// a later one waits as the candidate for the output frame that it is due at, until a later frame shows whether it is
/// the latest for that one. `fill(picture)` converts it into a buffer. @return 1; 19 the conversion failed.
template <class Fill>
uint32_t VideoPass::place(uint32_t ownTime, Fill fill) {
    if (lookingBack()) {
        // Each frame before the first from the seek is, for now, the latest on screen at the item's start.
        if (ownTime < *backUntil_) return hold(ownTime, fill);
        backUntil_.reset();
    }
    // Without one on screen at the item's start, as when the clip starts later, its first frame is shown from there.
    if (!held_.present) return hold(ownTime, fill);

    const uint32_t start = std::max(ownTime, item_.Start_time) - item_.Start_time;
    uint32_t slot = dueSlot(start);
    // Times cut to whole milliseconds can put three frames of a source at twice the output's rate into one output
    // frame, and leave out the two before the last. Frames an output frame apart never share one.
    const Frame& latest = candidate_.present ? candidate_ : held_;
    if (latest.present && slot == latest.slot && (uint64_t{ownTime - latest.firstTime} + 1) * rate_ >= kSecond) ++slot;
    // A frame that begins after the last output frame's time, half a frame or more before the window's end, is shown
    // there rather than the frame before it again. When another frame begins that output frame, that one begins the
    // one before if it can.
    if (slot >= slots_ && beginsInTime(start) && (latest.slot + 1 < slots_ || makeRoomAtTheEnd())) slot = slots_ - 1;
    if (slot >= slots_) {
        ended_ = true;  // no output frame is left that it could begin
        return kSuccess;
    }
    if (slot <= held_.slot) return kSuccess;  // it would begin the item's first output frame, which the first begins

    Frame* target = candidate_.present && slot != candidate_.slot ? &waiting_ : &candidate_;
    if (!fill(target->picture.data())) return kEncodeFailed;
    if (!target->present || target->slot != slot) target->firstTime = ownTime;
    target->present = true;
    target->ownTime = ownTime;
    target->start = start;
    target->slot = slot;
    // The candidate is the latest frame for its output frame: the held one lasts until it begins.
    if (target == &waiting_) beginHold(candidate_.start, candidate_.slot);
    return kSuccess;
}

/// @return whether a frame that begins at `start` is shown for at least half an output frame before the window ends.
bool VideoPass::beginsInTime(uint32_t start) const {
    return start < window() && 2 * uint64_t{window() - start} * rate_ >= kSecond;
}

/// Moves the candidate for the last output frame to the one before, when no other frame begins that one: it is shown
/// from its own time all the same, and the held frame a frame less. @return whether it moved.
bool VideoPass::makeRoomAtTheEnd() {
    if (!candidate_.present || candidate_.slot + 1 != slots_ || candidate_.slot <= held_.slot + 1) return false;
    --candidate_.slot;
    return true;
}

/// Makes the frame of `ownTime` the item's first: it begins the item's first output frame, at the item's place.
template <class Fill>
uint32_t VideoPass::hold(uint32_t ownTime, Fill fill) {
    if (!fill(held_.picture.data())) return kEncodeFailed;
    held_.present = true;
    held_.ownTime = held_.firstTime = ownTime;
    held_.start = held_.slot = 0;
    return kSuccess;
}

bool VideoPass::convert(uint8_t* decoded, char* picture) {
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
           WyHwPostProcess(&surface, reinterpret_cast<char*>(decoded), picture, 0, fourccOf(source_.colorFormat),
                           HWPP_FOURCC_NV12, 0, &geometry) != 0;
}

/// The held frame lasts to `end`, where the output frame `endSlot` begins, one sample for each output frame between.
void VideoPass::beginHold(uint32_t end, uint32_t endSlot) {
    holdEnd_ = end;
    samplesLeft_ = endSlot - std::min(endSlot - 1, firstUnqueued_);
}

/// Queues one sample of the held frame. The hold is cut into equal parts, so that a frame that begins just before an
/// output frame's time does not give a sample of a millisecond or two. After its last the candidate is held instead,
/// and the frame that waited becomes the candidate.
uint32_t VideoPass::queueSample() {
    const uint32_t stamp = lastStamp_ + (holdEnd_ - lastStamp_) / samplesLeft_;
    if (const uint32_t result = encode(stamp); result != kSuccess) return result;
    ++firstUnqueued_;
    if (--samplesLeft_ != 0) return kSuccess;

    std::swap(held_, candidate_);
    std::swap(candidate_, waiting_);
    waiting_.present = false;
    if (!held_.present) finished_ = true;  // the last hold
    return kSuccess;
}

uint32_t VideoPass::window() const {
    return item_.End_time - std::min(item_.Start_time, item_.End_time);
}

uint32_t VideoPass::slotTime(uint32_t slot) const {
    return static_cast<uint32_t>(uint64_t{slot} * kSecond / rate_);
}

/// @return the first output frame whose time, plus a tolerance, is not before `start`, from the item's start.
/// A frame that begins a little after an output frame's time, as a source slightly slower than the output drifts, is
/// still shown there. The tolerance, a quarter of an output frame, keeps the decision away from the frames of a source
/// at the output's rate, or at a whole multiple of it, whose times are cut to whole milliseconds as the output frames'
/// are. It stays below half a frame of the source, so that of a source four or more times as fast the frame at an
/// output frame's time is not passed over for the one after it.
uint32_t VideoPass::dueSlot(uint32_t start) const {
    constexpr uint64_t kQuarter = kSecond / 4;
    constexpr uint64_t kSourceShare = kSecond * 2 / 5;  // of one source frame
    const uint64_t tolerance = std::min(kQuarter, kSourceShare * rate_ / std::max(source_.frameRate, 1U));
    const uint64_t scaled = uint64_t{start} * rate_;
    const uint64_t slot = scaled <= tolerance ? 0 : (scaled - tolerance + kSecond - 1) / kSecond;
    return static_cast<uint32_t>(std::min<uint64_t>(slot, slots_));
}

uint32_t VideoPass::encode(uint32_t stamp) {
    const uint32_t step = stamp - lastStamp_;
    printf_wy("cumulative_TimeStamp is %d, time_stamp %d, start_time %d", stamp, held_.ownTime, item_.Start_time);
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
        const uint32_t result = VT_Encode_Video_Frame(held_.picture.data(), nullptr, nullptr, &context_, place);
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
