// Encoding tracks: raw frames go in on one thread and encoded frames come out on another.
//
//     factory, init, { storeInputFrame | encodeAFrame }, storeInputFrame(null), deInit, delTrackObject
//
// Times are in milliseconds and results are those of result_codes.h.
#pragma once

#include <cstdint>

#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/api.h"
#include "nuvorel/result_codes.h"

class NUVOREL_API iKrEncoderTrack {
public:
    /// Makes a closed video encoder that is the caller's until delTrackObject. @return null when memory is exhausted.
    static iKrEncoderTrack* getVideoEncoderObject();
    /// Call deInit first: an open track's codec connection is not given back. Null is ignored. @return 1.
    static uint32_t delTrackObject(iKrEncoderTrack* track);

    iKrEncoderTrack(const iKrEncoderTrack&) = delete;
    iKrEncoderTrack& operator=(const iKrEncoderTrack&) = delete;

    /// Starts an encoder of that codec, size, frame rate, bit rate and sync interval.
    /// @return 1; 2 a codec that it does not encode; 24 the platform made no encoder.
    virtual uint32_t init(KrVideoMediaInfo& info) = 0;

    /// Queues a copy of one raw frame, waiting while the queue is full. A null frame ends the stream.
    /// @return 1; 19 there is no queue or it refused the frame.
    virtual uint32_t storeInputFrame(void* frame, uint32_t time, uint32_t unused) = 0;

    /// Waits for the next encoded frame and copies it to `output`, which the caller makes large enough.
    /// @return 1; another code at the end of the stream or on an error.
    virtual uint32_t encodeAFrame(void* unused, void* output, uint32_t* time, uint32_t* size) = 0;

    /// Encoded frames are copied out, so there is nothing that the caller must hand back.
    virtual uint32_t releaseEncodedBuffer(void* buffer) = 0;

    /// Stops and closes the encoder.
    virtual uint32_t deInit() = 0;

    virtual bool isAlive() = 0;

    /// Runs init and copies the decoder configuration of such a stream to `output`. For H.264 that is the sequence and
    /// the picture parameter set, each behind a start code. @return 1; the failing step's code.
    virtual uint32_t generateCodecSpecificInfo(KrVideoMediaInfo& info, void* output, uint32_t* size) = 0;

    /// Each copies the configuration of its kind of encoder. @return 1; 2, with nothing written, from the other kind.
    virtual uint32_t getMediaInfo(KrVideoMediaInfo* info);
    virtual uint32_t getAudioMediaInfo(KrAudioMediaInfo* info);

    virtual ~iKrEncoderTrack();

protected:
    iKrEncoderTrack() = default;
};
