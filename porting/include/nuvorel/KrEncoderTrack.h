#pragma once

#include <cstdint>

#include "nuvorel/KrEncoderSource.h"
#include "nuvorel/api.h"
#include "nuvorel/iKrEncoderTrack.h"

/// What the video and the audio encoding track share: a queue, and a platform encoder that pulls from it.
///
/// storeInputFrame and encodeAFrame may run on two threads at once; everything else runs while neither does.
class NUVOREL_API KrEncoderTrack : public iKrEncoderTrack {
public:
    /// @return 1; 19 there is no queue or it refused the frame.
    uint32_t storeInputFrame(void* frame, uint32_t time, uint32_t size) override;

    /// The codec's configuration is passed over. @return 1; 48 the end of the stream; 19 no encoder, or it failed.
    uint32_t encodeAFrame(void* unused, void* output, uint32_t* time, uint32_t* size) override;

    /// These two always answer 1.
    uint32_t releaseEncodedBuffer(void* buffer) override;
    uint32_t deInit() override;

    /// @return true from generateCodecSpecificInfo to the next init or deInit.
    bool isAlive() override { return alive_; }

protected:
    explicit KrEncoderTrack(const char* className) : className_(className) {}
    ~KrEncoderTrack() override;

    /// Drops the queue and the encoder.
    void reset();

    /// Starts an encoder of the queue's format. @return 1; 24 when `queue` is null or the platform makes no encoder.
    uint32_t startEncoder(android::sp<KrEncoderSource> queue);

    /// Has the fresh encoder encode a blank frame of `blankBytes`, copies the first buffer that it gives, and stops it.
    /// @return 1; 17 no memory; 24 the queue or the encoder failed.
    uint32_t readConfiguration(uint64_t blankBytes, void* output, uint32_t* size);

private:
    android::status_t readEncoded();
    uint32_t copyEncoded(void* output);
    void disconnect();

    const char* className_;
    android::sp<KrEncoderSource> mVideoSource;
    android::sp<android::MediaSource> encoder_;
    android::MediaBufferPtr mMediaBuffer;  ///< The encoded buffer that is being copied out.
    bool alive_ = false;
    bool connected_ = false;
};
