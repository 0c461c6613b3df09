// Writes an MP4 file with the platform's own writer, from raw or from coded frames.
//
//     factory, init, start, { storeInputVideoFrame | storeInputAudioFrame }, a null frame to each, stop, deInit,
//     delTrackObject
//
// krWritterThread can do the start and the stop. Video and audio may each be stored by a thread of their own, from
// init on, beside any call but init. Times are in milliseconds and results are those of result_codes.h.
#pragma once

#include <cstdint>

#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/api.h"
#include "nuvorel/result_codes.h"

/// Any other value acts as KR_EXPORT_ENCODED_IN_BAND.
enum enumExportMode : uint32_t {
    KR_EXPORT_RAW = 0,              ///< NV12 and 16-bit PCM, which the platform's encoders encode.
    KR_EXPORT_ENCODED = 1,          ///< Coded frames; the descriptions hold the codecs' configurations.
    KR_EXPORT_ENCODED_IN_BAND = 2,  ///< Coded frames that bring their configurations with them.
};

/// Has no effect.
enum KrEncoderMode : uint32_t {};

/// Is not read.
struct KrAddFrameInfo {};

class NUVOREL_API iKrMP4Writter {
public:
    /// Makes a writer that is the caller's until delTrackObject. @return null when memory is exhausted.
    static iKrMP4Writter* getMP4WritterObject();
    /// Call deInit first: the codec connection is not given back. Null is ignored. @return 1.
    static uint32_t delTrackObject(iKrMP4Writter* writer);

    iKrMP4Writter(const iKrMP4Writter&) = delete;
    iKrMP4Writter& operator=(const iKrMP4Writter&) = delete;

    /// Sets up a file of H.264, MPEG-4 or H.263 with AAC or AMR-NB. The path and the configurations are copied.
    /// @return 1; 19 the audio configuration was refused; 23 no platform writer, or it refuses the codecs; 24 a queue
    /// or an encoder was not made.
    virtual uint32_t init(const char* path, KrVideoMediaInfo video, KrAudioMediaInfo audio, enumExportMode mode) = 0;

    /// Queues a copy of `count` 16-bit words, of a coded frame too. `elapsed` is the time since the frame before.
    /// A null frame ends the audio. @return 1; 19 there is no queue or it refused the frame.
    virtual uint32_t storeInputAudioFrame(void* frame, uint32_t elapsed, uint32_t count) = 0;

    /// Queues a copy of one frame of `size` bytes, waiting while the queue is full. When the height is no multiple of
    /// 16, a raw frame may instead come padded: its height, and a width that is no multiple of 16, to multiples of 32.
    /// A null frame ends the video. @return 1; 19 there is no queue or it refused the frame.
    virtual uint32_t storeInputVideoFrame(void* frame, uint32_t time, uint32_t size, KrAddFrameInfo* unused) = 0;

    /// Makes the file and starts writing. @return 1; 23 there is no platform writer or it failed.
    virtual uint32_t start() = 0;

    /// Writes what has been stored and finishes the file; another start needs another init.
    /// @return 1; 35 there is no platform writer or it failed.
    virtual uint32_t stop() = 0;

    /// Closes the encoders. @return 1.
    virtual uint32_t deInit() = 0;

    /// @return true from a successful init to deInit.
    virtual bool isAlive() = 0;

    /// @return whether the video and the audio have both been ended and taken from their queues.
    virtual bool reachedEOS() = 0;

    /// @return 1.
    virtual uint32_t setVideoEncoderMode(KrEncoderMode mode) = 0;

    virtual ~iKrMP4Writter();

protected:
    iKrMP4Writter() = default;
};

struct KrWritterThreadContext {
    uint32_t reserved[13];
    iKrMP4Writter* writter;
};

/// A thread's entry function: starts the writer of a KrWritterThreadContext, waits until reachedEOS and stops it.
/// It ends at once without a writer or when the start fails. @return null.
NUVOREL_API void* krWritterThread(void* context);
