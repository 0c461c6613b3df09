/*
 * Runs a platform encoder that is fed from a queue: frames go in through storeInputFrame(), and
 * reads on the encoder bring the coded bytes out. startEncoder() joins the queue to the encoder
 * and has to succeed before a read can. One coded buffer at a time is held in mMediaBuffer, which
 * the read, copy and release methods share. encodeAFrame() hands out a stream buffer by buffer,
 * while readConfiguration() spends a whole encoder run on one blank frame. deInit() stops the
 * encoder and gives up the OMX connection.
 */
#include "nuvorel/KrEncoderTrack.h"

#include "nuvorel/KrCommonTrack.h"
#include "nuvorel/platform/media/OMXCodec.h"
#include "services/heap.h"
#include "services/log.h"
#include "services/scope_exit.h"

using namespace android;
using namespace nuvorel;

KrEncoderTrack::~KrEncoderTrack() {
    LOG_VERBOSE("%s::~%s() begin", className_, className_);
    reset();
    LOG_VERBOSE("%s::~%s() end", className_, className_);
}

// The held buffer goes before the encoder that produced it, and the queue goes last. The OMX
// connection is kept, so a later startEncoder() reuses it.
void KrEncoderTrack::reset() {
    mMediaBuffer.reset();
    encoder_.clear();
    mVideoSource.clear();
    alive_ = false;
}

void KrEncoderTrack::disconnect() {
    if (std::exchange(connected_, false)) KrCommonTrack::disconnectOMXClient();
}

uint32_t KrEncoderTrack::startEncoder(sp<KrEncoderSource> queue) {
    // KrEncoderVideoSource::Create() returns null for a null format, so this check also catches
    // memory that ran out while the format was built.
    if (!queue) {
        LOG_ERROR("%s::init(): mVideoSource is not created and it is NULL", className_);
        return kCodecNotCreated;
    }
    if (!std::exchange(connected_, true)) KrCommonTrack::connectOMXClient();
    encoder_ = OMXCodec::Create(KrCommonTrack::getOMXInterface(), queue->getFormat(), true, queue, nullptr,
                                OMXCodec::kHardwareCodecsOnly);
    if (!encoder_) {
        LOG_ERROR("%s::init(): Video encoder is not created and it is NULL", className_);
        disconnect();
        return kCodecNotCreated;
    }
    mVideoSource = std::move(queue);
    encoder_->start();
    LOG_VERBOSE("%s::init() exit", className_);
    return kSuccess;
}

uint32_t KrEncoderTrack::storeInputFrame(void* frame, uint32_t time, uint32_t size) {
    if (!mVideoSource) {
        LOG_VERBOSE("%s:: storeInputFrame VideoSource is NULL", className_);
        return kEncodeFailed;
    }
    return mVideoSource->storeInputFrame(frame, time, size) == OK ? kSuccess : kEncodeFailed;
}

// The new buffer replaces the held one. Without an encoder the held one is released and the result
// is UNKNOWN_ERROR.
status_t KrEncoderTrack::readEncoded() {
    MediaBuffer* buffer = nullptr;
    const status_t status = encoder_ ? encoder_->read(&buffer) : UNKNOWN_ERROR;
    mMediaBuffer.reset(buffer);
    return status;
}

// The caller ensures that a buffer is held and that output has room for its whole range.
uint32_t KrEncoderTrack::copyEncoded(void* output) {
    const std::span<const uint8_t> bytes = mMediaBuffer->range();
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(output));
    return static_cast<uint32_t>(bytes.size());
}

uint32_t KrEncoderTrack::encodeAFrame(void*, void* output, uint32_t* time, uint32_t* size) {
    // Gives the buffer back on every return path; its bytes have been copied to output by then.
    const ScopeExit giveBack([this] { releaseEncodedBuffer(mMediaBuffer.get()); });
    status_t status = readEncoded();
    // Codec configuration is not a frame, so it is released and the next buffer is read in its
    // place.
    if (status == OK && mMediaBuffer && mMediaBuffer->meta_data()->int32Or(kKeyIsCodecConfig, 0) == 1) {
        LOG_VERBOSE("%s::encodeAFrame(): isCodecConfig is TRUE", className_);
        releaseEncodedBuffer(mMediaBuffer.get());
        status = readEncoded();
    }
    // kKeyTime is in microseconds and the caller gets milliseconds: 40000 becomes 40.
    if (status == OK && mMediaBuffer) {
        *time = static_cast<uint32_t>(mMediaBuffer->meta_data()->int64Or(kKeyTime, 0) / 1000);
        *size = copyEncoded(output);
        // A buffer without bytes counts as the end of the stream.
        return *size > 0 ? kSuccess : kEndOfStream;
    }

    *size = 0;
    LOG_ERROR("%s::encodeAFrame(): Media buffer is NULL or error: %x", className_, status);
    // A good status without a buffer is no failure: the caller gets success with a size of 0.
    if (status == OK) return kSuccess;
    if (status == ERROR_END_OF_STREAM) {
        LOG_VERBOSE("%s::encodeAFrame(): reached EOS, no thumbnail is available", className_);
        return kEndOfStream;
    }
    LOG_ERROR("%s::encodeAFrame(): Encoder read is returned error 0x%x", className_, status);
    return kEncodeFailed;
}

// The argument only decides whether to release. What is released is the held buffer, whichever
// pointer was passed.
uint32_t KrEncoderTrack::releaseEncodedBuffer(void* buffer) {
    if (buffer != nullptr) mMediaBuffer.reset();
    return kSuccess;
}

uint32_t KrEncoderTrack::readConfiguration(uint64_t blankBytes, void* output, uint32_t* size) {
    auto blank = HeapArray<uint8_t>::zeroed(blankBytes);
    if (!blank) {
        LOG_ERROR("not able to allocate enough memory");
        return kOutOfMemory;
    }
    // One blank frame and then the null end mark are the whole input. The size of 0 is not used
    // when the format has no crop, so blankBytes must cover a full frame.
    if (mVideoSource->storeInputFrame(blank.data(), 0, 0) != OK || mVideoSource->storeInputFrame(nullptr, 0, 0) != OK) {
        return kCodecNotCreated;
    }
    alive_ = true;

    if (const status_t status = readEncoded(); status != OK || !mMediaBuffer) {
        LOG_ERROR("%s::init() read failed err %x", className_, status);
        mMediaBuffer.reset();
        return kCodecNotCreated;
    }
    LOG_VERBOSE("%s::init() read isCodecConfig %d", className_,
                mMediaBuffer->meta_data()->int32Or(kKeyIsCodecConfig, 0));
    *size = copyEncoded(output);
    mMediaBuffer.reset();
    encoder_->stop();
    return kSuccess;
}

uint32_t KrEncoderTrack::deInit() {
    LOG_VERBOSE("%s::deInit() begin", className_);
    if (encoder_) {
        mMediaBuffer.reset();
        encoder_->stop();
        encoder_.clear();
        LOG_ERROR("%s::deInit(): cleared the video encoder", className_);
    }
    alive_ = false;
    disconnect();
    LOG_VERBOSE("%s::deInit() end", className_);
    return kSuccess;
}
