#include "export/transcode_framework/video_pass.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
        refilling_ = unconverted_ != nullptr;  // the newest frame comes first again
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
    if (char* const picture = place(time)) wy_memcpy(picture, scene_->frameAt(time), static_cast<int32_t>(size));
    return kSuccess;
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
    if (!refillLeftPicture(decoded, result)) return kEncodeFailed;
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
    char* const picture = place(decoded.time());
    if (picture == nullptr) return kSuccess;
    if (picture == unconverted_) unconverted_ = nullptr;  // the frame that it was left for has come
    if (decoded.size() != 0 && isReplacedUnseen(decoded.time(), picture)) {
        unconverted_ = picture;
        return kSuccess;
    }
    // The frame goes back to the track as this call returns, before the encoder's queue can keep us waiting.
    return convert(decoded, picture) ? kSuccess : kEncodeFailed;
}

/// @return whether the next frame that the track lends takes the place of the frame of `ownTime`, just placed in
/// `picture`, before that one is shown, so that converting it would be work thrown away. The next frame's place is
/// asked of the bookkeeping as it will be when the pass takes that frame: after the hold that this one may have begun.
/// Between the two nothing else changes it, as the next frame has been read already, but for a pause: that closes the
/// track, and the frames come again from this one, which is then converted after all (see refillLeftPicture).
bool VideoPass::isReplacedUnseen(uint32_t ownTime, const char* picture) {
    if (nextFrame_ == nullptr) return false;
    const std::optional<uint32_t> next = nextFrame_->nextFrameTime();
    // The pass takes only a frame later than the newest.
    if (!next || *next <= ownTime) return false;
    const Placement placement = placementOf(*next, partsAfterTheHold());
    return placement.target != nullptr && placement.target->picture.data() == picture;
}

/// After a pause the frames come again from the newest. Its picture, if it was left for the next frame, is made of
/// the first that comes: the same frame, unless the file changed during the pause, when the next one may go elsewhere.
/// @return false when the conversion failed.
bool VideoPass::refillLeftPicture(const LentFrame& decoded, uint32_t result) {
    if (!std::exchange(refilling_, false)) return true;
    char* const picture = std::exchange(unconverted_, nullptr);
    if (result == kSuccess) return convert(decoded, picture);
    // The file has changed during the pause and ends sooner: the frame before the one left goes on in its place.
    const Frame& before = picture == waiting_.picture.data() ? candidate_ : held_;
    if (before.picture.data() != picture) std::memcpy(picture, before.picture.data(), outputFrameBytes());
    return true;
}

/// As queueSample leaves them after the hold's last sample.
VideoPass::Parts VideoPass::partsAfterTheHold() {
    return samplesLeft_ != 0 ? Parts{&candidate_, &waiting_, &held_} : parts();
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

/// @return where a frame of `ownTime`, later than the newest, goes when `parts` stand as they do: the item's first
/// is held at once, also when it lies past the window's end; a later one waits as the candidate for the output frame
/// that it is due at, until a later frame shows whether it is the latest for that one. Nothing changes here, so that
/// the pass can ask it of a frame to come.
VideoPass::Placement VideoPass::placementOf(uint32_t ownTime, const Parts& parts) const {
    Placement placement;
    const Frame& held = *parts.held;
    const Frame& candidate = *parts.candidate;
    if (lookingBack()) {
        // Each frame before the first from the seek is, for now, the latest on screen at the item's start.
        if (ownTime < *backUntil_) {
            placement.target = parts.held;
            return placement;
        }
        placement.endsLookBack = true;
    }
    // Without one on screen at the item's start, as when the clip starts later, its first frame is shown from there.
    if (!held.present) {
        placement.target = parts.held;
        return placement;
    }

    const uint32_t start = std::max(ownTime, item_.Start_time) - item_.Start_time;
    uint32_t slot = dueSlot(start);
    // Times cut to whole milliseconds can put three frames of a source at twice the output's rate into one output
    // frame, and leave out the two before the last. Frames an output frame apart never share one.
    const Frame& latest = candidate.present ? candidate : held;
    if (latest.present && slot == latest.slot && (uint64_t{ownTime - latest.firstTime} + 1) * rate_ >= kSecond) ++slot;
    // A frame that begins after the last output frame's time, half a frame or more before the window's end, is shown
    // there rather than the frame before it again. When another frame begins that output frame, that one begins the
    // one before if it can.
    if (slot >= slots_ && beginsInTime(start)) {
        placement.movesCandidate = latest.slot + 1 >= slots_ && hasRoomAtTheEnd(held, candidate);
        if (latest.slot + 1 < slots_ || placement.movesCandidate) slot = slots_ - 1;
    }
    if (slot >= slots_) {
        placement.ends = true;  // no output frame is left that it could begin
        return placement;
    }
    if (slot <= held.slot) return placement;  // it would begin the item's first output frame, which the first begins

    const uint32_t candidateSlot = placement.movesCandidate ? candidate.slot - 1 : candidate.slot;
    placement.target = candidate.present && slot != candidateSlot ? parts.waiting : parts.candidate;
    placement.start = start;
    placement.slot = slot;
    return placement;
}

/// Gives the frame of `ownTime` its place. @return the picture to fill with it; null when it is left out.
char* VideoPass::place(uint32_t ownTime) {
    const Placement placement = placementOf(ownTime, parts());
    if (placement.endsLookBack) backUntil_.reset();
    if (placement.movesCandidate) --candidate_.slot;
    if (placement.ends) ended_ = true;
    Frame* const target = placement.target;
    if (target == nullptr) return nullptr;

    if (target == &held_) {
        // The item's first: it begins the item's first output frame, at the item's place.
        held_.ownTime = held_.firstTime = ownTime;
        held_.start = held_.slot = 0;
    } else {
        if (!target->present || target->slot != placement.slot) target->firstTime = ownTime;
        target->ownTime = ownTime;
        target->start = placement.start;
        target->slot = placement.slot;
    }
    target->present = true;
    // The candidate is the latest frame for its output frame: the held one lasts until it begins.
    if (target == &waiting_) beginHold(candidate_.start, candidate_.slot);
    return target->picture.data();
}

/// @return whether a frame that begins at `start` is shown for at least half an output frame before the window ends.
bool VideoPass::beginsInTime(uint32_t start) const {
    return start < window() && 2 * uint64_t{window() - start} * rate_ >= kSecond;
}

/// @return whether the candidate for the last output frame can move to the one before, when no other frame begins
/// that one: it is shown from its own time all the same, and the held frame a frame less.
bool VideoPass::hasRoomAtTheEnd(const Frame& held, const Frame& candidate) const {
    return candidate.present && candidate.slot + 1 == slots_ && candidate.slot > held.slot + 1;
}

bool VideoPass::convert(const LentFrame& lent, char* picture) {
    if (lent.size() == 0) return false;
    uint8_t* const decoded = lent.data();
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
