// The MPEG audio decoder (Layers I, II and III of MPEG-1, MPEG-2 and MPEG-2.5): Create, Init, ParseID3_Info,
// ParseHeader, any number of Decode and GetParam, Denit.
//
// Handles share nothing, so each may live on a thread of its own; one handle is used by one thread at a time. The
// caller owns every record and buffer that it passes, and none is kept. All memory is taken by Create and Init. Only
// Denit accepts a null handle.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// The most samples of one frame, all channels together.
inline constexpr int32_t TOLV_MP3DEC_MAX_SAMPLES = 2304;

enum TOLV_MP3DecStatus : int32_t {
    TOLV_MP3DEC_OK = 0,
    TOLV_MP3DEC_HEADER_READ = 1,       ///< The stream is locked; no samples yet.
    TOLV_MP3DEC_CHANNELS_CHANGED = 3,  ///< These three come with a decoded frame. The highest that applies is given.
    TOLV_MP3DEC_LAYER_CHANGED = 4,
    TOLV_MP3DEC_RATE_CHANGED = 5,
    TOLV_MP3DEC_TAG_TOO_LARGE = 6,
    TOLV_MP3DEC_NO_MEMORY = -1,
    TOLV_MP3DEC_BAD_LAYER = -3,
    TOLV_MP3DEC_FRAME_TOO_LONG = -4,  ///< More than 1442 bytes behind its header. The frame is dropped.
    TOLV_MP3DEC_NO_SYNC = -5,
    TOLV_MP3DEC_NEED_MORE_DATA = -6,
    TOLV_MP3DEC_BAD_SAMPLE_RATE = -7,
};

/// The bytes of an ID3v1 record as they stand, without terminators.
struct TOLV_MP3ID3v1 {
    char title[30];
    char artist[30];
    char album[30];
    char year[4];
    char comment[30];
    uint8_t genre;
};

/// The raw body of an ID3v2 frame, its text-encoding byte first, without a terminator.
struct TOLV_MP3ID3v2Slot {
    uint8_t data[100];
    int32_t capacity;
    uint16_t present;
    uint16_t truncated;  ///< 1 when the body had 100 bytes or more.
};

/// Slots 7, 9 and 10 are never filled.
enum TOLV_MP3ID3v2SlotIndex : int32_t {
    TOLV_ID3_TALB = 0,
    TOLV_ID3_TCOM = 1,
    TOLV_ID3_TCON = 2,
    TOLV_ID3_TENC = 3,
    TOLV_ID3_TEXT = 4,
    TOLV_ID3_TIT1 = 5,
    TOLV_ID3_TIT2 = 6,
    TOLV_ID3_TOAL = 8,
    TOLV_ID3_TOPE = 11,
    TOLV_ID3_TOWN = 12,
    TOLV_ID3_TPE1 = 13,
    TOLV_ID3_TPUB = 14,
    TOLV_ID3_PRIV = 15,
    TOLV_ID3_OTHER = 16,  ///< The last of all other frames that ID3v2.3 declares.
    TOLV_ID3_SLOT_COUNT = 17,
};

struct TOLV_MP3ID3v2 {
    TOLV_MP3ID3v2Slot slots[TOLV_ID3_SLOT_COUNT];
    uint16_t version;  ///< Major version x 256 + revision.
    uint8_t flags;
    int32_t tagSize;    ///< Without the tag's header.
    int32_t stopped;    ///< 1 when the walk ended before the tag did: at padding, an unknown frame or a broken one.
    int32_t byteCount;  ///< The bytes in front of the audio.
};

/// The caller zeroes it before its first use.
struct TOLV_MP3DecParams {
    uint32_t sampleRate;
    uint32_t channels;
    int32_t status;       ///< The last TOLV_MP3DecStatus.
    int32_t samples;      ///< Of the last frame, all channels together.
    uint32_t outputBits;  ///< Read by SetParam.
    TOLV_MP3ID3v1 id3v1;
    TOLV_MP3ID3v2 id3v2;
    uint32_t bitRate;   ///< Of the first audio frame, in bit/s.
    char version[500];  ///< Written by GetParam.
};

struct TOLV_MP3DecContext;

/// @return a handle for TOLV_MP3DecDenit to release; null when memory is exhausted.
NUVOREL_API TOLV_MP3DecContext* TOLV_MP3DecCreate();

/// Selects 16-bit output. @return 0; -1 no memory, after which the handle is good only for Init and Denit.
NUVOREL_API int32_t TOLV_MP3DecInit(TOLV_MP3DecContext* handle);

/// Copies the ID3v1 record or the ID3v2 tag that starts the `*length` bytes of `buffer` into `params`. Every ID3v2
/// version is walked as 2.3. The handle is not used.
/// @return 0, with the record's ID3v2 byte count in `skipBytes`; 6 the tag is larger, and `length` now has its size.
NUVOREL_API int32_t TOLV_MP3DecParseID3_Info(TOLV_MP3DecContext* handle, const uint8_t* buffer, int32_t* skipBytes,
                                             TOLV_MP3DecParams* params, int32_t* length);

/// Looks for four frames in a row that agree, and a header behind them; a free-format stream is never found. Skips a
/// Xing or Info frame and reads the first audio frame's header. Writes sample rate, channels, status, samples and bit
/// rate.
/// @return 1, with the bytes up to the end of that header in `consumed`; -4; -5 no frames, with 0; -6 too few of them,
/// with the bytes that the caller may drop.
NUVOREL_API int32_t TOLV_MP3DecParseHeader(TOLV_MP3DecContext* handle, const uint8_t* buffer, int32_t* consumed,
                                           TOLV_MP3DecParams* params, int32_t length);

/// Decodes the next frame into `output` as interleaved samples: 16-bit, or 24-bit in 32-bit words. In either case
/// `output` must be aligned for, and hold, TOLV_MP3DEC_MAX_SAMPLES 32-bit words. GetParam tells what came.
///
/// Whatever the result, the next call's input starts `consumed` bytes further on. Junk is skipped, and so is a
/// Layer III frame whose data began before the input did. Another stream may follow: its first header counts only
/// when the next header stands where that frame ends, or in free format when a header of that stream follows within
/// 1442 bytes, which sets how long its frames are; its first frame comes with 3, 4 or 5. A free-format stream with
/// longer frames is skipped. When the input holds 1442 bytes or more from that header but not the next one, the handle
/// keeps the frame's first 8 bytes, counted as consumed, and the next input settles it. The CRC is not checked.
/// @return 0, 3, 4 or 5 with samples; -4 a frame was dropped; -6 no frame yet. -6 with nothing consumed means that the
/// input is used up, and comes only for fewer than 1442 bytes.
NUVOREL_API int32_t TOLV_MP3Decode(TOLV_MP3DecContext* handle, const uint8_t* input, int32_t length, void* output,
                                   int32_t* consumed);

/// Writes the version text and the last call's samples, status, channels and sample rate. `flag` is not read.
/// @return that status, with 1 turned into 0.
NUVOREL_API int32_t TOLV_MP3DecGetParam(const TOLV_MP3DecContext* handle, TOLV_MP3DecParams* params, int32_t flag);

/// Selects the output of the frames to come: 24-bit when `outputBits` is 24, else 16-bit. @return 0.
NUVOREL_API int32_t TOLV_MP3DecSetParam(TOLV_MP3DecContext* handle, const TOLV_MP3DecParams* params);

/// Steps over frames from the descriptor's current position until they last `milliseconds`, and stops behind the header
/// of the last one. Decode takes the rest of that frame as junk, which fills the bit reservoir for the next.
/// @return 1; 0 the file ended first or could not be read.
NUVOREL_API int32_t TOLV_MP3DecSeek(int32_t descriptor, uint32_t milliseconds);

/// Releases the handle and all that it holds. @return 0.
NUVOREL_API int32_t TOLV_MP3DecDenit(TOLV_MP3DecContext* handle);
