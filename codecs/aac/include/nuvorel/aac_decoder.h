// The AAC-LC decoder, for one or two channels in ADTS frames, an ADIF file or raw data blocks.
//
// The order of calls: Create; Init; ParseHeader on the start of the stream; SetParam with the record that it filled;
// skip the header bytes that it reported; Decode and GetParam for each block; Denit. To start anew, as after a seek,
// take a new handle.
//
// Handles share nothing, so each may live on a thread of its own; one handle is used by one thread at a time. The
// caller owns every record and buffer that it passes, and none is kept. All memory is taken by Create and Init.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// The samples that the output buffer must hold, whatever the channel count.
inline constexpr uint32_t TOLV_AACDEC_PCM_SAMPLES = 2048;

enum TOLV_MPEG4AACDecHeaderType : uint32_t {
    TOLV_AACDEC_HEADER_NONE = 0,
    TOLV_AACDEC_HEADER_ADTS = 1,
    TOLV_AACDEC_HEADER_RAW = 2,  ///< Raw data blocks, behind an ADIF header or an AudioSpecificConfig.
};

enum TOLV_MPEG4AACDecStatus : int32_t {
    TOLV_AACDEC_OK = 0,
    TOLV_AACDEC_BAD_HANDLE = 2,       ///< Also a null record or buffer, and no memory for Init.
    TOLV_AACDEC_BAD_OBJECT_TYPE = 3,  ///< Also a block that uses prediction.
    TOLV_AACDEC_RESILIENCE_TOOLS = 4,
    TOLV_AACDEC_FRAME_LENGTH_960 = 5,
    TOLV_AACDEC_NO_SYNC = 8,
    TOLV_AACDEC_BAD_RATE_INDEX = 9,
    TOLV_AACDEC_BAD_CHANNEL_COUNT = 10,
    TOLV_AACDEC_COUPLING_IN_CONFIG = 11,
    TOLV_AACDEC_ERROR_PROTECTION = 12,
    TOLV_AACDEC_LOW_DELAY_WINDOW = 13,
    TOLV_AACDEC_RESERVED_CODEBOOK = 14,
    TOLV_AACDEC_BAD_SCALEFACTOR = 15,  ///< Outside 0 to 255.
    TOLV_AACDEC_GAIN_CONTROL = 16,
    TOLV_AACDEC_PULSES_IN_SHORT_BLOCK = 17,
    TOLV_AACDEC_COUPLING_ELEMENT = 18,
    TOLV_AACDEC_TRUNCATED = 19,  ///< The block goes on beyond the given length.
    TOLV_AACDEC_MALFORMED = 20,  ///< A band, section, pulse, magnitude or payload lies outside its bounds.
    TOLV_AACDEC_PAIR_AFTER_CHANNEL = -14,
};

struct TOLV_MPEG4AACDecParams {
    uint32_t headerType;  ///< A TOLV_MPEG4AACDecHeaderType.
    /// From ADIF or an AudioSpecificConfig: 0 Main, 1 LC, 17 error-resilient LC. From ADTS: the profile field, plus one
    /// for MPEG-4. LC decodes alike under 1 and 2.
    uint32_t objectType;
    uint32_t sampleRate;
    uint32_t channels;
    uint32_t status;         ///< Written by GetParam: the last Decode's TOLV_MPEG4AACDecStatus.
    uint32_t sampleCount;    ///< Written by GetParam: what the last Decode produced, all channels together.
    uint32_t duplicateMono;  ///< With bit 0 set, one channel comes out as two equal ones.
    uint32_t muteErrors;     ///< When not 0, a block that fails comes out as silence, with status 0.
    char version[140];       ///< Written by ParseHeader.
};

struct TOLV_MPEG4AACDecContext;

/// @return a handle for TOLV_MPEG4AACDecDenit to release; null when memory is exhausted.
NUVOREL_API TOLV_MPEG4AACDecContext* TOLV_MPEG4AACDecCreate();

/// After a failure the handle still needs Denit. @return 0; 2 a null handle or no memory.
NUVOREL_API int32_t TOLV_MPEG4AACDecInit(TOLV_MPEG4AACDecContext* handle);

/// Writes the version text and, unless `data` is null, recognises an ADIF header, an ADTS header or, when the header
/// type is not 0 on entry, an AudioSpecificConfig (perhaps behind "HEAAC" and a length byte). Fills header type, object
/// type, sample rate and channels as far as it gets, and `headerBytes` for all but ADTS, whose headers Decode reads.
/// Any thread may call it.
///
/// No length is given, and no byte behind the header is touched. A header that cannot be trusted to be whole needs
/// 5000 readable bytes, which is the most that one can claim.
/// @return 0, also when nothing is recognised; 2 a null record or a null `headerBytes` that is needed; 3, 4, 5 or 9
/// to 12 for a stream that cannot be decoded.
NUVOREL_API int32_t TOLV_MPEG4DecParseHeader(const uint8_t* data, uint32_t* headerBytes,
                                             TOLV_MPEG4AACDecParams* params);

/// Takes header type, object type, sample rate, channels and the two flags. They hold whatever the ADTS headers say.
/// @return 0; 2 a null argument.
NUVOREL_API int32_t TOLV_MPEG4AACDecSetParam(TOLV_MPEG4AACDecContext* handle, const TOLV_MPEG4AACDecParams* params);

/// Decodes the raw data block at `data`, behind its ADTS header when one is due, into 1024 interleaved samples per
/// channel; a block without channels gives none. Of two single elements, the one with the first tag that the handle
/// met is the right channel. CRC words are not checked.
///
/// `consumed` tells where to go on, after a failure too: it is at most `length`, and 0 only when that is. A block
/// that fails leaves the overlap of the last good one in place, and an ADTS header is due next.
/// @return 0; 2 a null argument or no successful Init; 3, 8, 10, 13 to 20 or -14, unless errors are muted.
NUVOREL_API int32_t TOLV_MPEG4AACDecode(TOLV_MPEG4AACDecContext* handle, const uint8_t* data, uint32_t length,
                                        int16_t* pcm, uint32_t* consumed);

/// Writes object type, sample rate, channels, status and sample count. @return 0; 2 a null argument.
NUVOREL_API int32_t TOLV_MPEG4AACDecGetParam(const TOLV_MPEG4AACDecContext* handle, TOLV_MPEG4AACDecParams* params);

/// Releases the handle and all that it holds. @return 0; 2 a null handle.
NUVOREL_API int32_t TOLV_MPEG4AACDecDenit(TOLV_MPEG4AACDecContext* handle);

/// @return the size of a handle.
NUVOREL_API int32_t AACDecoderGetMem();

/// The part of Init that allocates nothing: forgets the stream, switches ADTS off and sets 44100 Hz. SetParam must
/// follow. Null is ignored.
NUVOREL_API void AACDecoderInit_Core(TOLV_MPEG4AACDecContext* handle);
/// The same.
NUVOREL_API void AACDecoderInit(TOLV_MPEG4AACDecContext* handle);

/// Stores a word that has no bearing on decoding. Null is ignored.
NUVOREL_API void AACDecoderSetConfig_Core(TOLV_MPEG4AACDecContext* handle, uint32_t word);
