/*
 * Writes a video and an audio stream into an MP4 file. init() creates the writer and one queue for
 * each stream; in raw mode an encoder stands between each queue and the writer, in other modes the
 * writer reads the queues directly. Producers fill the queues with the store calls while the
 * started writer pulls from the other end. The expected order is init(), start(), stop() once the
 * input has ended, then deInit(). mutex_ serializes these control calls, and the state flags
 * decide which of them are refused.
 */
#include <mutex>

#include "nuvorel/KrCommonTrack.h"
#include "nuvorel/KrEncoderAudioSource.h"
#include "nuvorel/iKrMP4Writter.h"
#include "nuvorel/platform/media/MPEG4Writer.h"
#include "nuvorel/platform/media/OMXCodec.h"
#include "services/heap.h"
#include "services/log.h"
#include "tracks/delete_track.h"
#include "tracks/encoding/KrEncoderVideoSource.h"
#include "tracks/encoding/writer_formats.h"

namespace nuvorel {
namespace {

using namespace android;

// Logs the missing part and passes the result through, so that a failing step can return in one
// statement.
uint32_t notCreated(const char* what, Result result) {
    LOG_ERROR("KrMP4Writter::init(): %s is not created and it is NULL", what);
    return result;
}

// Takes the member by reference and clears it, so a second deInit() finds nothing to stop.
void closeEncoder(sp<MediaSource>& encoder, const char* kind) {
    if (!encoder) return;
    encoder->stop();
    encoder.clear();
    LOG_ERROR("KrMP4Writter::deInit(): cleared the %s encoder", kind);
}

class KrMP4Writter final : public iKrMP4Writter, public HeapAllocated {
public:
    ~KrMP4Writter() override;

    uint32_t init(const char* path, KrVideoMediaInfo video, KrAudioMediaInfo audio, enumExportMode mode) override;
    uint32_t storeInputAudioFrame(void* frame, uint32_t elapsed, uint32_t count) override;
    uint32_t storeInputVideoFrame(void* frame, uint32_t time, uint32_t size, KrAddFrameInfo* unused) override;
    uint32_t start() override;
    uint32_t stop() override;
    uint32_t deInit() override;
    bool isAlive() override;
    bool reachedEOS() override;
    uint32_t setVideoEncoderMode(KrEncoderMode mode) override;

private:
    void reset();
    uint32_t setUp(const char* path, const KrVideoMediaInfo& video, const KrAudioMediaInfo& audio, enumExportMode mode);
    bool queueAudioConfiguration(const KrAudioMediaInfo& audio);
    uint32_t addEncoders();
    uint32_t addTracks(const sp<MediaSource>& video, const sp<MediaSource>& audio);
    void abandonVideoQueue();
    void disconnect();

    std::mutex mutex_;  ///< The stores do without it: the queues lock themselves.
    sp<KrEncoderVideoSource> mVideoSource;
    sp<KrEncoderAudioSource> mAudioSource;
    sp<MediaSource> videoEncoder_;
    sp<MediaSource> audioEncoder_;
    sp<MPEG4Writer> mMP4Writer;
    // Running sum of the durations given to storeInputAudioFrame().
    uint32_t audioClock_ = 0;
    bool alive_ = false;
    // Pairs each connect with one disconnect. reset() leaves it alone, so a repeated init() keeps
    // using the open connection.
    bool connected_ = false;
    // Stays set after stop(), so start() is refused until another init().
    bool started_ = false;
};

KrMP4Writter::~KrMP4Writter() {
    LOG_VERBOSE("KrMP4Writter::~KrMP4Writter() begin");
    reset();
    LOG_VERBOSE("KrMP4Writter::~KrMP4Writter() end");
}

void KrMP4Writter::reset() {
    mMP4Writer.clear();
    videoEncoder_.clear();
    audioEncoder_.clear();
    mVideoSource.clear();
    mAudioSource.clear();
    audioClock_ = 0;
    alive_ = started_ = false;
}

// Starts from a clean state whatever came before. On failure the video queue may already exist, so
// it is stopped to turn producers away, and the OMX connection is given up.
uint32_t KrMP4Writter::init(const char* path, KrVideoMediaInfo video, KrAudioMediaInfo audio, enumExportMode mode) {
    const std::lock_guard lock(mutex_);
    LOG_VERBOSE("KrMP4Writter::init() begin test2");
    reset();
    const uint32_t result = setUp(path, video, audio, mode);
    alive_ = result == kSuccess;
    if (!alive_) {
        abandonVideoQueue();
        disconnect();
    }
    LOG_VERBOSE("KrMP4Writter::init() end and error is %d", result);
    return result;
}

uint32_t KrMP4Writter::setUp(const char* path, const KrVideoMediaInfo& video, const KrAudioMediaInfo& audio,
                             enumExportMode mode) {
    if (path != nullptr) mMP4Writer = new MPEG4Writer(path);
    // A null path ends here too, because reset() has left mMP4Writer null.
    if (!mMP4Writer || mMP4Writer->initCheck() != OK) {
        mMP4Writer.clear();
        return notCreated("mMP4Writer", kWriterNotCreated);
    }
    using Payload = KrEncoderVideoSource::Payload;
    // Raw frames are rearranged for the encoder's input layout, while coded ones are copied byte
    // for byte.
    mVideoSource = KrEncoderVideoSource::Create(writerVideoFormat(path, video, mode),
                                                mode == KR_EXPORT_RAW ? Payload::kRaw : Payload::kCoded);
    if (!mVideoSource) return notCreated("mVideoSource", kCodecNotCreated);
    mAudioSource = KrEncoderAudioSource::Create(writerAudioFormat(audio, mode));
    if (!mAudioSource) return notCreated("mAudioSource", kCodecNotCreated);

    if (mode == KR_EXPORT_RAW) return addEncoders();
    // Only AAC that arrives already encoded needs its configuration queued, and that must happen
    // before any audio frame is stored. If it fails, the tracks are still added but init() reports
    // kEncodeFailed.
    const bool configured =
        mode != KR_EXPORT_ENCODED || audio.codecType != KR_AUDIO_CODEC_AAC || queueAudioConfiguration(audio);
    const uint32_t result = addTracks(mVideoSource, mAudioSource);
    return configured ? result : kEncodeFailed;
}

// The platform's writer expects an AAC track's configuration as its first frame.
bool KrMP4Writter::queueAudioConfiguration(const KrAudioMediaInfo& audio) {
    auto* bytes = static_cast<unsigned char*>(audio.codecspecifiInfo);
    return mAudioSource->storeConfigInfo(bytes, audio.codecspecifiInfoSize) == OK &&
           mAudioSource->storeConfigFrame() == OK;
}

// Each encoder gets its queue as source and becomes the writer's source in turn, so the writer's
// reads pull frames through the whole chain. Only the video encoder is restricted to hardware. An
// early return leaves the connection open for init() to close.
uint32_t KrMP4Writter::addEncoders() {
    if (!std::exchange(connected_, true)) KrCommonTrack::connectOMXClient();
    const sp<IOMX> service = KrCommonTrack::getOMXInterface();
    videoEncoder_ = OMXCodec::Create(service, mVideoSource->getFormat(), true, mVideoSource, nullptr,
                                     OMXCodec::kHardwareCodecsOnly);
    if (!videoEncoder_) return notCreated("Video encoder", kCodecNotCreated);
    audioEncoder_ = OMXCodec::Create(service, mAudioSource->getFormat(), true, mAudioSource);
    if (!audioEncoder_) return notCreated("Audio encoder", kCodecNotCreated);
    return addTracks(videoEncoder_, audioEncoder_);
}

uint32_t KrMP4Writter::addTracks(const sp<MediaSource>& video, const sp<MediaSource>& audio) {
    LOG_VERBOSE("KrMP4Writter::init() addsource: video");
    if (mMP4Writer->addSource(video) == OK && mMP4Writer->addSource(audio) == OK) return kSuccess;
    // Without a writer, start() and stop() refuse from here on.
    mMP4Writer.clear();
    return notCreated("mMP4Writer", kWriterNotCreated);
}

// No reader will come, so the producer must not wait for room.
void KrMP4Writter::abandonVideoQueue() {
    if (mVideoSource) mVideoSource->stop();
}

void KrMP4Writter::disconnect() {
    if (std::exchange(connected_, false)) KrCommonTrack::disconnectOMXClient();
}

uint32_t KrMP4Writter::storeInputAudioFrame(void* frame, uint32_t elapsed, uint32_t count) {
    if (!mAudioSource) {
        LOG_VERBOSE("KrMP4Writter:: storeInputAudioFrame AudioSource is NULL");
        return kEncodeFailed;
    }
    // Callers pass the duration since the last frame, and the queue wants a running time. Three
    // calls with 20 are stamped 20, 40 and 60. The clock also advances when the queue refuses the
    // frame.
    audioClock_ += elapsed;
    return mAudioSource->storeInputFrame(frame, audioClock_, count) == OK ? kSuccess : kEncodeFailed;
}

// This can block while the queue is full. If it held mutex_ meanwhile, start() could not get in to
// launch the writer that makes room.
uint32_t KrMP4Writter::storeInputVideoFrame(void* frame, uint32_t time, uint32_t size, KrAddFrameInfo*) {
    if (!mVideoSource) {
        LOG_VERBOSE("KrMP4Writter:: storeInputVideoFrame VideoSource is NULL");
        return kEncodeFailed;
    }
    return mVideoSource->storeInputFrame(frame, time, size) == OK ? kSuccess : kEncodeFailed;
}

// Needs a successful init() and works once for each. If the writer does not start, nothing will
// drain the video queue, so it is abandoned.
uint32_t KrMP4Writter::start() {
    const std::lock_guard lock(mutex_);
    if (!mMP4Writer || !mVideoSource || started_) return kWriterNotCreated;
    started_ = mMP4Writer->start(mVideoSource->getFormat().get()) == OK;
    if (!started_) abandonVideoQueue();
    return started_ ? kSuccess : kWriterNotCreated;
}

uint32_t KrMP4Writter::stop() {
    const std::lock_guard lock(mutex_);
    if (!mMP4Writer) return kWriterNotClosed;
    // Only a started writer empties the queues, so waiting without one would be pointless. mutex_
    // stays held during the wait: isAlive() and reachedEOS() block, while the stores can go on.
    if (started_) {
        // The writer stops the queues, which discard what they still hold.
        mVideoSource->waitUntilRead();
        mAudioSource->waitUntilRead();
    }
    // On failure the writer is kept, so stop() can be called again.
    if (const status_t status = mMP4Writer->stop(); status != OK) {
        LOG_ERROR("Writer stop is failed. (0x%x)", status);
        return kWriterNotClosed;
    }
    mMP4Writer.clear();
    return kSuccess;
}

uint32_t KrMP4Writter::deInit() {
    const std::lock_guard lock(mutex_);
    closeEncoder(videoEncoder_, "video");
    closeEncoder(audioEncoder_, "Audio");
    // A started writer stops the queues itself. Otherwise a producer could still be waiting for
    // room.
    if (!started_) abandonVideoQueue();
    alive_ = false;
    disconnect();
    return kSuccess;
}

bool KrMP4Writter::isAlive() {
    const std::lock_guard lock(mutex_);
    return alive_;
}

// Both streams must have delivered their end to their readers; before init() the answer is false.
// krWritterThread() polls this to know when to call stop().
bool KrMP4Writter::reachedEOS() {
    const std::lock_guard lock(mutex_);
    return mVideoSource && mAudioSource && mVideoSource->endDelivered() && mAudioSource->endDelivered();
}

// The mode is logged and has no other effect.
uint32_t KrMP4Writter::setVideoEncoderMode(KrEncoderMode mode) {
    LOG_VERBOSE("KrMP4Writter::setVideoEncoderMode() begin with mode %d", mode);
    return kSuccess;
}

}  // namespace
}  // namespace nuvorel

iKrMP4Writter::~iKrMP4Writter() = default;

// The caller owns the object and hands it back through delTrackObject().
iKrMP4Writter* iKrMP4Writter::getMP4WritterObject() {
    return new nuvorel::KrMP4Writter;
}

uint32_t iKrMP4Writter::delTrackObject(iKrMP4Writter* writer) {
    return nuvorel::deleteTrack("iKrMP4Writter", writer);
}
