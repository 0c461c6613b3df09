// The AAC-LC encoder: Create, Init, any number of Encode, Denit.
//
// Handles share nothing, so each may live on a thread of its own; one handle is used by one thread at a time. The
// caller owns every record and buffer that it passes, and none is kept. All memory is taken by Create and Init.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// The samples of each channel in one frame.
inline constexpr uint32_t TOLV_AACENC_FRAME_SAMPLES = 1024;
/// The most bytes that each channel adds to one coded frame.
inline constexpr uint32_t TOLV_AACENC_MAX_CHANNEL_BYTES = 768;
/// The rates that a stream can name, by their index in its configuration. The encoder codes any other rate as the
/// nearest of these, and a decoder then plays its samples at that rate, at another pitch.
inline constexpr uint32_t TOLV_AACENC_SAMPLE_RATES[] = {96000, 88200, 64000, 48000, 44100, 32000,
                                                        24000, 22050, 16000, 12000, 11025, 8000};

enum TOLV_MPEG4AACEncHeaderType : uint32_t {
    TOLV_AACENC_HEADER_ADTS = 0,    ///< An ADTS header in front of every frame.
    TOLV_AACENC_HEADER_CONFIG = 1,  ///< The AudioSpecificConfig once, in front of the second frame.
    TOLV_AACENC_HEADER_RAW = 2,     ///< Raw data blocks only.
};

enum TOLV_MPEG4AACEncStatus : uint32_t {
    TOLV_AACENC_OK = 0,
    TOLV_AACENC_BAD_HANDLE = 2,  ///< Also a null record or buffer.
    TOLV_AACENC_BAD_BIT_RATE = 3,
    TOLV_AACENC_BAD_HEADER_TYPE = 5,
    TOLV_AACENC_BAD_CHANNELS = 6,
    TOLV_AACENC_BAD_SAMPLE_RATE = 7,
    TOLV_AACENC_BAD_TNS_SWITCH = 8,
    TOLV_AACENC_NO_MEMORY = 9,
};

struct TOLV_MPEG4AACEncParams {
    uint32_t sampleRate;  ///< 8000 to 96000 Hz, coded as the nearest of TOLV_AACENC_SAMPLE_RATES.
    uint32_t channels;    ///< 1 or 2.
    uint32_t bitRate;     ///< Of each channel: 8000 bit/s to six times the sample rate.
    uint32_t useTns;      ///< 1 applies temporal noise shaping to short blocks, 0 does not.
    uint32_t frameBytes;  ///< Written by GetParam: the size of the last frame.
    uint32_t headerType;  ///< A TOLV_MPEG4AACEncHeaderType.
    char version[500];    ///< Written by Init.
};

struct TOLV_MPEG4AACEncContext;

/// @return a handle for TOLV_MPEG4AACEncDenit to release; null when memory is exhausted.
NUVOREL_API TOLV_MPEG4AACEncContext* TOLV_MPEG4AACEncCreate();

/// Writes the version text, whatever follows, and sets the encoder up. After a failure the handle still needs Denit.
/// @return 0; 2 a null argument; then, in the order of the checks, 3 bit rate outside 8000 to 576000, 5 header type,
/// 6 channels, 7 sample rate, 8 TNS switch, 9 no memory, 3 bit rate above six times the sample rate.
NUVOREL_API uint32_t TOLV_MPEG4AACEncInit(TOLV_MPEG4AACEncContext* handle, TOLV_MPEG4AACEncParams* params);

/// Codes one frame of interleaved samples into `out`, which must hold channels x 768 bytes. `sampleCount` counts all
/// channels and is taken as a signed 16-bit value; fewer than channels x 1024 are padded with silence. A decoder
/// delivers each sample 2048 samples late.
///
/// A count of 0 (`pcm` may then be null) flushes. The first such call yields the frame that opens the last input; feed
/// one silent frame before it to hear all of that input. From the second on nothing is coded, until a third resumes.
/// @return 0, with the frame's size in `byteCount` (0 for no frame); 2 a null argument or no successful Init.
NUVOREL_API uint32_t TOLV_MPEG4AACEncode(TOLV_MPEG4AACEncContext* handle, const int16_t* pcm, uint32_t sampleCount,
                                         uint8_t* out, uint32_t* byteCount);

/// Stores sample rate, channels, bit rate and TNS switch, unchecked, for GetParam. The encoder is not reconfigured.
/// @return 0; 2 a null argument.
NUVOREL_API uint32_t TOLV_MPEG4AACEncSetParam(TOLV_MPEG4AACEncContext* handle, const TOLV_MPEG4AACEncParams* params);

/// Writes sample rate, channels, bit rate, TNS switch and frame bytes. @return 0; 2 a null argument.
NUVOREL_API uint32_t TOLV_MPEG4AACEncGetParam(const TOLV_MPEG4AACEncContext* handle, TOLV_MPEG4AACEncParams* params);

/// Releases the handle and all that it holds. @return 0; 2 a null handle.
NUVOREL_API uint32_t TOLV_MPEG4AACEncDenit(TOLV_MPEG4AACEncContext* handle);
