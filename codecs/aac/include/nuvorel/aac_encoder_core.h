// The AAC-LC encoder below its handle, for a caller that brings the memory itself. It allocates nothing. An instance is
// used by one thread at a time; instances share nothing. No pointer may be null unless that is said.
#pragma once

#include <cstdint>

#include "nuvorel/aac_encoder.h"
#include "nuvorel/api.h"

/// The size of an instance's scratch block. Like the persistent block, it is aligned to 8 bytes.
inline constexpr uint32_t AACENC_SCRATCH_BYTES = 12288;

enum AACEncConfigResult : int32_t {
    AACENC_CONFIGURED = 1,
    AACENC_BAD_VERSION = -1,
    AACENC_BAD_FORMAT = -2,  ///< The header type or the object selector.
    AACENC_BAD_SAMPLE_RATE = -3,
    AACENC_BAD_CHANNELS = -4,
    AACENC_BAD_BIT_RATE = -5,
};

enum AACEncObjectSelector : int32_t { AACENC_OBJECT_LC = 0, AACENC_OBJECT_ER_LC = 2 };

/// Filled by AACEncoderSetConfig.
struct AACEncConfig {
    int16_t id;          ///< The ADTS ID bit: 1 for MPEG-2, 0 for MPEG-4.
    int16_t objectType;  ///< MPEG-2: the profile, 1. MPEG-4: 2 or 17.
    int16_t useTns;
    int16_t reserved[3];
    uint16_t headerType;
    int16_t reserved2;
    int16_t requestedBandwidth;
    int32_t bitRate;  ///< Of each channel.
    int16_t channels;
    int32_t sampleRate;
    int16_t useLfe;
    int32_t bandwidth;
    int32_t errorResilient;
    int32_t lowDelay;
    int32_t frameLength;
    const int16_t* longWindow[2];  ///< By window shape.
    const int16_t* shortWindow[2];
    const int16_t* longSine;
    const int16_t* longCosine;
    const int16_t* shortSine;
    const int16_t* shortCosine;
};

/// What AACEncoderInit reads.
struct AACEncConfigView {
    int16_t mpegVersion;
    int16_t headerType;
    int32_t sampleRate;
    int16_t channels;
    int32_t bitRate;
    int32_t bandwidth;  ///< Not read: the bandwidth is always 18000 Hz.
    int16_t useTns;
    int16_t reserved[3];
};

/// @return the size of the persistent block; -1 unless `channels` is 1 or 2; -2 unless `objectSelector` is 0 or 2.
NUVOREL_API int32_t AACEncoderGetMem(int32_t channels, int32_t objectSelector);

/// Checks the values in the order of the results and, when all pass, fills `config`. `mpegVersion` is 2 (which ignores
/// the selector) or 4; the bit rate lies between 8000 and six times the sample rate. The last three arguments are 0.
/// @return an AACEncConfigResult.
NUVOREL_API int32_t AACEncoderSetConfig(AACEncConfig* config, int32_t mpegVersion, int32_t objectSelector,
                                        int32_t sampleRate, int32_t channels, int32_t bitRate, int32_t headerType,
                                        int32_t bandwidth, int32_t useTns, int32_t, int32_t, int32_t);

/// Makes `persistent` an instance. Both blocks stay the caller's and must outlive its use; `config` is copied.
/// @return 1.
NUVOREL_API int32_t AACEncInit(const AACEncConfig* config, void* persistent, void* scratch);

/// AACEncoderSetConfig for AAC-LC and then, if that succeeds, AACEncInit. @return an AACEncConfigResult.
NUVOREL_API int32_t AACEncoderInit(void* persistent, const AACEncConfigView* view, void* scratch);

/// Codes one frame as TOLV_MPEG4AACEncode does. `pcm` may be null when `sampleCount` is 0.
/// @return the bytes written to `out`.
NUVOREL_API int32_t AACEncode(void* persistent, const int16_t* pcm, int16_t sampleCount, uint8_t* out);
