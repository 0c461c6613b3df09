// Decoding tracks: the video or the audio of a media file, or a still picture, delivered frame by frame.
//
//     factory, init, { [setSeekMode], decodeAFrame, releaseDecodedBuffer }, deInit, delTrackObject
//
// A closed track can be opened again. One thread at a time drives a track; others may query it and hand a frame back.
// A video track's init and deInit also take and give back a surface of the 2-D block, which has no lock (see
// hw_post_processing.h): they must not run while an export, a summary or a thumbnail runs on another thread. Nothing
// in the library keeps them apart; the caller does.
// Times are in milliseconds and results are those of result_codes.h. An operation that a kind of track does not offer
// answers 2 and writes nothing; one that needs an open track answers 51 on a closed one. Out pointers are never null.
#pragma once

#include <cstdint>

#include "nuvorel/KBFrameRect.h"
#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/api.h"
#include "nuvorel/result_codes.h"

/// How a video track reaches a time. An audio track always takes the closest sync sample.
enum SeekMode : uint32_t {
    SEEK_PREVIOUS_SYNC = 0,        ///< The sync frame at or before it.
    CLOSEST_SYNC = 1,              ///< The sync frame nearest to it.
    EXACT_FRAME = 2,               ///< The first frame at or after it.
    EXACT_FRAME_WITHOUT_SEEK = 3,  ///< The same, decoding on from where the decoder stands.
};

/// A pan and zoom over a still picture, at 30 frames per second.
struct KrKenburnConfigInfo {
    uint32_t startTime;  ///< Where in the pan the first frame lies.
    uint32_t endTime;    ///< The length of the whole pan.
    uint32_t mOutputWidth;
    uint32_t mOutputHeight;
    KBFrameRect mKBRefFrame;  ///< The frame that the two placements refer to.
    KBFrameRect mKBStartFrame;
    KBFrameRect mKBEndFrame;
    uint32_t mScrolling;  ///< Only logged.
};

/// Values of setPNGDecodeMode.
enum KrPngMode : uint32_t {
    KR_PNG_RAW_ROWS = 0,  ///< The picture's own rows, back to back, at its own size.
    KR_PNG_NV12 = 1,      ///< Like a JPEG; so does any other value. Only for RGB and RGBA pictures.
};

class NUVOREL_API iKrTrack {
public:
    /// Each makes a closed track that is the caller's until delTrackObject. @return null when memory is exhausted.
    static iKrTrack* getVideoTrackObject();
    static iKrTrack* getAudioTrackObject();
    static iKrTrack* getImageTrackObject();
    /// Call deInit first: an open track's codec connection and surface are not given back. Null is ignored. @return 1.
    static uint32_t delTrackObject(iKrTrack* track);

    iKrTrack(const iKrTrack&) = delete;
    iKrTrack& operator=(const iKrTrack&) = delete;

    /// Opens the file's first stream of the track's kind. A track can be open, and need deInit, after a failure: a
    /// video track that got no surface (3) and a still that could not be decoded. Ask isAlive. A video track takes its
    /// surface here: not while another thread uses the 2-D block.
    /// @return 1; 3 unreadable file or, but for audio, a path above 255 characters; 4 protected; 5 unknown extension or
    /// no stream that can be played; 24 no decoder; 51 already open. For stills also 0 bad JPEG, 10 no such PNG, 17 too
    /// large or out of memory, 18 bad PNG.
    virtual uint32_t init(const char* path) = 0;

    /// Arms a seek, which the next frame call carries out. @return 1; 51.
    virtual uint32_t setSeekMode(SeekMode mode, uint32_t time) = 0;

    /// Lends the next frame, or block of interleaved PCM, until releaseDecodedBuffer. `size` is in bytes. A still's
    /// `size` is nominal, so go by its geometry: 2 bytes per output pixel for a JPEG and 4 for a PNG's raw rows.
    /// @return 1; 18 decoder error; 48 end of stream; 49 the format changed: query it and call again; 50 malformed
    /// video; 51. For stills also 2 the pan failed, 3 a PNG that cannot be converted, 17.
    /// Audio answers 18 where samples could not be read or decoded, and goes on after them at the next call: its block
    /// comes with its own time, and what lies between that and the end of the block before was lost.
    virtual uint32_t decodeAFrame(void** frame, uint32_t* time, uint32_t* size) = 0;

    /// Takes the lent frame back, unless `frame` is null. Safe while deInit waits on another thread.
    /// @return 1; 51 before the first frame.
    virtual uint32_t releaseDecodedBuffer(void* frame) = 0;

    /// Closes the file. A frame still lent is awaited (video 200 ms, audio 200 s) and then taken back. A video track
    /// gives its surface back here, under the same rule as init. @return 1; 51.
    virtual uint32_t deInit() = 0;

    /// @return whether the track is open.
    virtual bool isAlive() = 0;

    /// The time of the last frame decoded, and the open file's krFileType. Both answer 1.
    virtual uint32_t getLastDecodedTimeStamp(uint32_t* time) = 0;
    virtual uint32_t getCurFileType(uint32_t* type) = 0;

    /// Video: replace `time` by that of the sync frame at or before it, or nearest to it, without moving the decoder.
    /// Other tracks leave it and answer 1. @return 1; 3, 4 or 5 as init.
    virtual uint32_t getPreviousIFrameTimeStamp(uint32_t* time);
    virtual uint32_t getClosestIFrameTimeStamp(uint32_t* time);

    /// Each describes the open stream of its kind of track. Bit rate, sync interval and codec data are not written.
    /// @return 1; 51.
    virtual uint32_t getVideoInfo(KrVideoMediaInfo* info);
    virtual uint32_t getAudioInfo(KrAudioMediaInfo* info);
    virtual uint32_t getImageInfo(KrImageMediaInfo* info);

    /// Stills: sets the output size and has a JPEG's frames pan and zoom until deInit. A pan that has begun goes on as
    /// it is, unless the size changes. @return 1.
    virtual uint32_t configureKenBurns(KrKenburnConfigInfo config);

    /// Stills: the size of the NV12 frames, into which the picture is fitted. Comes before init. @return 1.
    virtual uint32_t setImageOutputProperties(uint32_t width, uint32_t height);
    /// Stills: that size, or the PNG's own, and the clockwise degrees by which to turn the picture. Both answer 1.
    virtual uint32_t getImageOutputProperties(uint32_t* width, uint32_t* height, uint32_t* orientation);
    virtual uint32_t getPNGImageOutputProperties(uint32_t* width, uint32_t* height, uint32_t* orientation);

    /// Stills: a KrPngMode, at first KR_PNG_NV12. @return 1.
    virtual uint32_t setPNGDecodeMode(uint32_t mode);
    /// @return that mode; 0 from other tracks.
    virtual uint32_t getPNGDecodeMode();

    /// Video and stills: decodeAFrame, thinned out to about 15 frames per second. A malformed stream gives 18.
    virtual uint32_t generateAFrameForTransition(void** frame, uint32_t* time, uint32_t* size);

    /// Video: the pace of generateAFramewithTargetfps and the time at which it ends. @return 1; 2 a rate of 0; 51.
    virtual uint32_t setTargetFramerate(uint32_t framesPerSecond, uint32_t endTime);

    /// Video: decodeAFrame at a constant rate from the seek time on, dropping and repeating frames and holding the
    /// last one. The call that reaches the end time answers 48 and brings no frame. Also 2 no rate was set; 17.
    virtual uint32_t generateAFramewithTargetfps(void** frame, uint32_t* time, uint32_t* size);

    /// Probes a file without a decoder. A video track fills both halves, an audio track the audio half, a still track
    /// nothing; a missing stream has the invalid codec type. @return 1; 3, 4 or 5 as init.
    virtual uint32_t getMediaProperties(const char* path, KrMediaInfo* info) = 0;

    /// Video: the post-processing surface, which stays the track's and lives until deInit. Stills: null. @return 1.
    virtual uint32_t getHwPPHandle(void** handle);

    virtual ~iKrTrack();

protected:
    iKrTrack();
};
