// The MPEG audio decoder on memory that the caller provides: nothing here allocates, and there is nothing to release.
// One handle is used by one thread at a time. mp3_decoder.h describes the results.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/mp3_decoder.h"

inline constexpr uint32_t TOLV_MP3DEC_WORK_AREA_BYTES = 8064;
/// What tolv_mmc_mp3_MP3Decode, which takes no length, may read.
inline constexpr int32_t TOLV_MP3DEC_INPUT_BYTES = 2884;

struct TOLV_MP3FrameInfo {
    int32_t consumed;
    int32_t status;   ///< A TOLV_MP3DecStatus.
    int32_t samples;  ///< All channels together; -1 when a frame was refused.
    uint32_t channels;
    uint32_t sampleRate;
};

struct TOLV_MP3DecConfig {
    uint32_t layer;
    uint32_t sampleRate;
    uint32_t outputBits;
    uint32_t channels;
};

/// @return the size of a handle in bytes.
NUVOREL_API uint32_t tolv_mmc_mp3_MP3DecoderGetMem();

/// Sets a handle up on a work area. Both blocks are aligned as malloc's are, stay the caller's and must outlive the
/// decoding. Such a handle is for the functions of this header only. Unless tolv_mmc_mp3_MP3HeaderDecode comes first,
/// the first tolv_mmc_mp3_MP3Decode ends behind the first header. @return 0.
NUVOREL_API int32_t tolv_mmc_mp3_MP3DecoderInit(TOLV_MP3DecContext* handle, void* workArea);

/// Describes the current frame header and the output.
NUVOREL_API void tolv_mmc_mp3_MP3DecoderGetConfig(const TOLV_MP3DecContext* handle, TOLV_MP3DecConfig* config);

/// 24 selects 24-bit output, anything else 16-bit output.
NUVOREL_API void tolv_mmc_mp3_MP3DecoderSetConfig(TOLV_MP3DecContext* handle, uint32_t bits);

/// As TOLV_MP3DecParseHeader. @return the status, which `info` has too.
NUVOREL_API int32_t tolv_mmc_mp3_MP3HeaderDecode(TOLV_MP3DecContext* handle, const uint8_t* buffer,
                                                 TOLV_MP3FrameInfo* info, int32_t length);

/// As TOLV_MP3Decode on TOLV_MP3DEC_INPUT_BYTES of input. @return the status, which `info` has too; the first call
/// after tolv_mmc_mp3_MP3DecoderInit gives 1 and no samples, with the bytes up to the end of the first header.
NUVOREL_API int32_t tolv_mmc_mp3_MP3Decode(TOLV_MP3DecContext* handle, const uint8_t* input, void* output,
                                           TOLV_MP3FrameInfo* info);

/// @return the size of the ID3v2 tag that begins with these ten bytes, they included.
NUVOREL_API int32_t tolv_mmc_mp3_getID3V2Bytes(const uint8_t* header);
