/*
 * Decodes one open track on behalf of the summarizer. open creates the track and completes the
 * media record; the static pull callbacks then decode, convert or copy the data into a heap buffer
 * and give that away until the matching release frees it. Each video pull chooses how to seek from
 * the closest sync frame and the last decoded time, while audio seeks only for its first block and
 * then decodes onward. A format change reported by the track leads to another attempt, not to an
 * error.
 */
#include "summary/WYAutoEdit/media_feed.h"

#include "services/heap.h"
#include "summary/analysis_frame.h"

namespace nuvorel {
namespace {

// A sync frame this close is as good as the frame that was asked for.
constexpr uint32_t kSyncAheadWithin = 500;
constexpr uint32_t kSyncBehindWithin = 200;

/// With the closest sync frame ahead, the one behind is unknown; decoding on is trusted for this far.
constexpr uint32_t kDecodeOnWithin = 2000;
/// What a seek costs, in milliseconds of video that could be decoded instead.
constexpr uint32_t kSeekCost = 300;

uint32_t decodeBlock(LentFrame& block) {
    // Starting from kFormatChanged makes the loop decode at least once.
    uint32_t result = kFormatChanged;
    while (result == kFormatChanged) result = block.decode();
    if (result != kSuccess) printf_wy("WYAutoEdit:: Decoding failed @ non 1st frame");
    return result;
}

}  // namespace

// The cases run from cheap to costly, and the sync frame test comes first, so a near sync frame
// wins even when the wanted time lies behind the last decoded one.
SeekMode chooseSeekMode(uint32_t time, uint32_t closestSync, uint32_t lastDecoded) {
    const bool syncIsAhead = closestSync > time;
    // The direction decides the order of subtraction, so the unsigned difference cannot wrap. For
    // time 5000, sync frames at 5499 and 4801 are close enough, those at 5500 and 4800 are not.
    if (syncIsAhead ? closestSync - time < kSyncAheadWithin : time - closestSync < kSyncBehindWithin) {
        return CLOSEST_SYNC;
    }
    // Decoding on cannot reach an earlier frame. This also keeps the subtraction below from
    // wrapping.
    if (time <= lastDecoded) return EXACT_FRAME;
    const uint32_t onward = time - lastDecoded;
    // For time 5000 and a sync frame at 4000, a seek costs 1000 + 300. From 3800 decoding on takes
    // 1200 and is chosen; from 3600 it takes 1400, so the track seeks. The 64-bit sum cannot
    // overflow.
    const bool decodesOn = syncIsAhead ? onward < kDecodeOnWithin : onward <= uint64_t{time - closestSync} + kSeekCost;
    return decodesOn ? EXACT_FRAME_WITHOUT_SEEK : EXACT_FRAME;
}

uint32_t MediaFeed::open(VsSumVideoMediaInfo& video) {
    track_.reset(iKrTrack::getVideoTrackObject());
    if (!track_) {
        printf_wy("WYAutoEdit: ERROR in Creating the VideotraceObject ");
        return kMissingResource;
    }
    // A track that fails from here on stays in track_ until close or the next open replaces it.
    if (const uint32_t result = track_->init(video.pcInpFileName); result != kSuccess) {
        printf_wy("WYAutoEdit: CODEC Intialisation is failed ");
        return result;
    }
    if (const uint32_t result = track_->getVideoInfo(&videoInfo_); result != kSuccess) {
        printf_wy("WYAutoEdit: Failed in getting the video information");
        return result;
    }
    video.width = videoInfo_.inputWidth;
    video.height = videoInfo_.inputHeight;
    printf_wy("WYAutoEdit::StartProcessingSummary \t width %d, height %d", video.width, video.height);
    return kSuccess;
}

uint32_t MediaFeed::open(VsSumAudioMediaInfo& music) {
    track_.reset(iKrTrack::getAudioTrackObject());
    if (!track_) {
        printf_wy("WYAutoEdit: ERROR in Creating the AudioTraceObject ");
        return kMissingResource;
    }
    if (const uint32_t result = track_->init(music.pcInpFileName); result != kSuccess) {
        printf_wy("WYAutoEdit: ERROR in Intialising the audio Codec");
        return result;
    }
    KrAudioMediaInfo info{};
    if (const uint32_t result = track_->getAudioInfo(&info); result != kSuccess) {
        printf_wy("WYAutoEdit: ERROR in getMediaProperties ");
        return result;
    }
    // Makes the next audio pull seek to the time it is asked for.
    awaitsFirstBlock_ = true;
    music.channelCount = info.channelCount;
    music.samplingFreq = info.samplingFreq;
    music.pcmFormat = info.pcmFormat == KR_PCM_16_BIT ? 1 : 0;
    printf_wy("WYAutoEdit: No of Channels : %d, Fs: %d, pcmFormat: %d", music.channelCount, music.samplingFreq,
              music.pcmFormat);
    return kSuccess;
}

VSError MediaFeed::pullRawVideoFrame(char** frame, uint32_t* size, uint32_t* time, uint32_t height, uint32_t width,
                                     void* feed) {
    // Frame and size are cleared first, so a failed pull leaves null and zero. The time is updated
    // once a frame is decoded, even if the conversion then fails, and is remembered for choosing
    // the next seek.
    auto& own = *static_cast<MediaFeed*>(feed);
    *frame = nullptr;
    *size = 0;
    LentFrame decoded(*own.track_);
    if (const uint32_t result = own.decodeVideo(decoded, *time); result != kSuccess) return result;
    *time = own.lastDecodedTime_ = decoded.time();

    // The callback receives height before width, whereas AnalysisSize takes the width first.
    const AnalysisSize wanted{width, height};
    auto small = HeapArray<uint8_t>::zeroed(wanted.bufferBytes());
    if (!small) return kOutOfMemory;
    // The array still owns the buffer here, so a failed conversion frees it. The size reported on
    // success is one and a half bytes a pixel: 320 by 240 gives 115,200.
    if (!convertForAnalysis(*own.track_, own.videoInfo_, decoded.data(), wanted, small.data())) return kDecodeFailed;
    *frame = reinterpret_cast<char*>(small.release());
    *size = static_cast<uint32_t>(wanted.pixels() * 3 / 2);
    return kSuccess;
}

VSError MediaFeed::releaseRawVideoFrame(char* frame) {
    wy_free(frame);
    return kSuccess;
}

VSError MediaFeed::pullRawAudioFrame(char** block, uint32_t* size, uint32_t* time, void* feed) {
    auto& own = *static_cast<MediaFeed*>(feed);
    *block = nullptr;
    *size = 0;
    LentFrame decoded(*own.track_);
    // Only the first block heeds the requested time; later ones follow in stream order.
    const uint32_t result = own.awaitsFirstBlock_ ? own.decodeFirstBlock(decoded, *time) : decodeBlock(decoded);
    if (result != kSuccess) return result;
    if (decoded.data() != nullptr) *time = decoded.time();
    // An empty block is a success with a null pointer and size 0. `time` changes only if the
    // decoder supplied data.
    if (decoded.size() == 0) return kSuccess;

    auto copy = HeapArray<char>::uninitialized(decoded.size());
    if (!copy) return kOutOfMemory;
    std::copy_n(decoded.data(), decoded.size(), copy.begin());
    *block = copy.release();
    *size = decoded.size();
    return kSuccess;
}

VSError MediaFeed::releaseRawAudioFrame(char* block) {
    // Both kinds of buffer are released from a HeapArray, so one way of freeing serves both.
    return releaseRawVideoFrame(block);
}

uint32_t MediaFeed::getLastDecodedTimestamp() const {
    printf_wy("\n WYAutoEdit::getLastDecodedTimestamp () is %d ", lastDecodedTime_);
    return lastDecodedTime_;
}

uint32_t MediaFeed::decodeVideo(LentFrame& frame, uint32_t time) {
    uint32_t result = doSmartDecode(frame, time);
    // The new format is read into videoInfo_ before the retry, because the conversion relies on
    // it. The retry chooses its seek afresh for the same time.
    for (; result == kFormatChanged; result = doSmartDecode(frame, time)) {
        if (const uint32_t described = track_->getVideoInfo(&videoInfo_); described != kSuccess) {
            printf_wy("WYAutoEdit:: getVideoInfo failed");
            return described;
        }
    }
    if (result != kSuccess) printf_wy("WYAutoEdit:: Decoding failed for time %d ret = %d", time, result);
    return result;
}

uint32_t MediaFeed::doSmartDecode(LentFrame& frame, uint32_t time) {
    // Goes in as the wanted time and comes back as the time of the closest sync frame.
    uint32_t closestSync = time;
    if (const uint32_t result = track_->getClosestIFrameTimeStamp(&closestSync); result != kSuccess) return result;
    const SeekMode mode = chooseSeekMode(time, closestSync, getLastDecodedTimestamp());
    const uint32_t result = track_->setSeekMode(mode, time);
    // A refused seek is tolerated when the near sync frame is not ahead of the wanted time, and
    // decoding continues where the track stands. For time 5000, a sync frame at 4900 goes on to
    // decode, while one at 5200 returns the error.
    const bool justBehindSync = mode == CLOSEST_SYNC && closestSync <= time;
    return result == kSuccess || justBehindSync ? frame.decode() : result;
}

uint32_t MediaFeed::decodeFirstBlock(LentFrame& block, uint32_t time) {
    printf_wy("WYAutoEdit:: 1st frame seek");
    uint32_t result = kFormatChanged;
    while (result == kFormatChanged) {
        // The seek is repeated after each format change, so the next attempt again begins at the
        // requested time.
        if (const uint32_t armed = track_->setSeekMode(EXACT_FRAME, time); armed != kSuccess) {
            printf_wy("WYAutoEdit:: setSeekMode failed @ 1st frame");
            return armed;
        }
        printf_wy("WYAutoEdit:: 1st frame decode");
        result = block.decode();
    }
    if (result != kSuccess) printf_wy("WYAutoEdit:: Decoding failed @ 1st frame ret = %d", result);
    // Stays set after a failure, as it also does when the seek fails, so the next pull seeks
    // again.
    awaitsFirstBlock_ = result != kSuccess;
    return result;
}

}  // namespace nuvorel
