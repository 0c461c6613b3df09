/*
 * Holds what the tracks share: choosing a stream, creating and closing its decoder, reading
 * samples and lending their buffers to the caller. A sample from read goes to lend, which passes
 * out a pointer while the buffer itself stays in mMediaBuffer. It remains there until the caller
 * releases it or the track gives it up. Every access to mMediaBuffer here is made under
 * bufferLock_, and bufferReturned_ wakes a closing track.
 */
#include "tracks/StreamTrack.h"

#include <tuple>

#include "nuvorel/KrCommonTrack.h"
#include "nuvorel/platform/media/OMXCodec.h"

using namespace android;

namespace nuvorel {

StreamTrack::ReadOptions StreamTrack::seekTo(uint32_t time, ReadOptions::SeekMode mode) {
    ReadOptions options;
    options.setSeekTo(toMicroseconds(time), mode);
    return options;
}

StreamTrack::Sample StreamTrack::read(MediaSource& source, const ReadOptions& options) {
    MediaBuffer* buffer = nullptr;
    const status_t status = source.read(&buffer, &options);
    Sample sample{status, MediaBufferPtr(buffer)};
    // A buffer that arrives with an error status is released here, so a failed sample never
    // carries data.
    if (status != OK) sample.buffer.reset();
    return sample;
}

// Opens the file, takes the first stream of this track's kind and accepts it only if its codec is
// known. A later stream of the same kind is not tried.
uint32_t StreamTrack::chooseStream(const char* method, const char* path, krFileType* type, ChosenStream& chosen) const {
    MediaFile file = mediaFile(method);
    if (const uint32_t result = file.open(path, type); result != kSuccess) return result;

    const auto stream = file.firstStream(kind_);
    // Logs one line for each stream passed over: two if the match has index 2, or as many as the
    // file has streams if none matches.
    for (size_t passed = stream ? stream->index : file.streamCount(); passed > 0; --passed) {
        LOG_ERROR("%s::%s() Other than Video track found: continue", className_, method);
    }
    if (!stream) {
        LOG_VERBOSE("%s::%s() NO VIDEO TRACK FOUND", className_, method);
        return kNoUsableStream;
    }

    const Codec* codec = findCodec(*stream->format);
    if (kind_ == StreamKind::kAudio) {
        LOG_VERBOSE("%s::%s() Audio track found Brellin", className_, method);
        if (codec == nullptr) LOG_ERROR("%s::%s(): Audio track is INVALID", className_, method);
    } else if (codec == nullptr) {
        LOG_ERROR("%s::%s(): video track is INVALID : %s", className_, method, mimeTypeOf(*stream->format));
    } else {
        LOG_VERBOSE("%s::%s(): video track %s", className_, method, codec->name);
    }
    if (codec == nullptr) return kNoUsableStream;

    // The MediaFile ends with this method, while the source goes on living in `chosen`.
    chosen = {stream->format, file.sourceOf(*stream)};
    return chosen.source ? kSuccess : kMissingResource;
}

bool StreamTrack::probeAudio(const MediaFile& file, KrAudioMediaInfo& info) const {
    const auto stream = file.firstStream(StreamKind::kAudio);
    if (!stream) return false;
    describeAudio(*stream->format, info);
    if (info.codecType == KR_AUDIO_CODEC_INVALID) {
        LOG_ERROR("%s::getMediaProperties(): Audio track is INVALID", className_);
    }
    return true;
}

// On success the OMX connection stays open until closeDecoder ends it; on failure it is closed
// here, so connects and disconnects stay paired.
uint32_t StreamTrack::createDecoder(const sp<MediaSource>& source) {
    KrCommonTrack::connectOMXClient();
    decoder_ = OMXCodec::Create(KrCommonTrack::getOMXInterface(), source->getFormat(), false, source);
    if (decoder_) return kSuccess;
    LOG_ERROR("%s::init(): %s decoder is not created and it is NULL", className_,
              kind_ == StreamKind::kVideo ? "Video" : "Audio");
    KrCommonTrack::disconnectOMXClient();
    return kCodecNotCreated;
}

// Needs a decoder made by createDecoder. The client is disconnected last, after the track has let
// go of the decoder.
void StreamTrack::closeDecoder() {
    decoder_->stop();
    decoder_.clear();
    LOG_ERROR("%s::deInit(): cleared the video decoder", className_);
    mState = kClosed;
    fileType_ = KR_FILE_UNKNOWN;
    KrCommonTrack::disconnectOMXClient();
}

// The frame pointer leads into the buffer that the track keeps, so it is valid only until that
// buffer is released or replaced. Pointer, time and size are read before the buffer is moved out
// of the sample.
void StreamTrack::lend(Sample sample, void** frame, uint32_t* time, uint32_t* size) {
    *frame = sample.buffer->range().data();
    *time = toMilliseconds(sample.microseconds());
    *size = sample.buffer->range_length();
    noteFrame(*time);
    const std::lock_guard lock(bufferLock_);
    mMediaBuffer = std::move(sample.buffer);
}

// Translates a platform status into the track's result codes. OK means that the read succeeded but
// brought no buffer, and it remains kSuccess.
uint32_t StreamTrack::explainMissingBuffer(const char* method, status_t status) const {
    const auto code = static_cast<uint32_t>(status);
    LOG_ERROR("%s::%s(): Media buffer is NULL or error: %x", className_, method, code);
    switch (status) {
        case OK: return kSuccess;
        case ERROR_END_OF_STREAM:
            LOG_VERBOSE("%s::%s(): reached EOS, no %s is available", className_, method,
                        kind_ == StreamKind::kVideo ? "thumbnail" : "data");
            return kEndOfStream;
        case INFO_FORMAT_CHANGED:
            LOG_VERBOSE("%s::%s(): read returned INFO_FORMAT_CHANGED", className_, method);
            return kFormatChanged;
        default:
            LOG_ERROR("%s::%s(): Decoder read is returned error 0x%x", className_, method, code);
            return kDecodeFailed;
    }
}

// Takes no track lock: deInit holds that while it waits for this very call.
uint32_t StreamTrack::releaseDecodedBuffer(void* frame) {
    const MethodTrace trace(className_, "releaseDecodedBuffer");
    if (const State state = mState; state != kDecoding) {
        LOG_VERBOSE("%s::releaseDecodedBuffer() state error and state is %d", className_, state);
        return kWrongState;
    }
    const std::lock_guard lock(bufferLock_);
    // A null frame, or a release when nothing is lent, changes nothing and still succeeds.
    if (frame != nullptr && mMediaBuffer) {
        mMediaBuffer.reset();
        LOG_VERBOSE("%s::releaseDecodedBuffer() signal", className_);
        bufferReturned_.notify_all();
    }
    return kSuccess;
}

// Frees the lent frame at once, without waiting for the caller, whose pointer is no longer valid
// afterwards.
void StreamTrack::takeBackLentBuffer() {
    const std::lock_guard lock(bufferLock_);
    mMediaBuffer.reset();
}

void StreamTrack::awaitLentBuffer() {
    std::unique_lock lock(bufferLock_);
    if (!mMediaBuffer) return;
    LOG_VERBOSE("%s::deInit() mMediaBuffer is not freed, so wait till it freed", className_);
    // The wait gives up bufferLock_ while it sleeps, which lets releaseDecodedBuffer in. The
    // condition is checked again at each wake-up, so a spurious one does not end the wait.
    if (bufferReturned_.wait_for(lock, patience_, [this] { return !mMediaBuffer; })) return;
    LOG_VERBOSE("%s::deInit() free the MediaBuffer", className_);
    // The patience has run out, so the buffer is freed even though the caller has not returned it.
    mMediaBuffer.reset();
}

void StreamTrack::abandonLentBuffer() {
    const std::lock_guard lock(bufferLock_);
    std::ignore = mMediaBuffer.release();
}

}  // namespace nuvorel
