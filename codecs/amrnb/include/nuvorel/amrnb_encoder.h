// The AMR-NB encoder: Create, Init, one Encode per 20 ms, Deinit.
//
// A handle serves one thread at a time; different handles are independent. Nothing that the caller passes is kept.
#pragma once

#include <cstdint>

#include "nuvorel/amrnb_frames.h"
#include "nuvorel/api.h"

enum TOLV_AMRNBEncResult : uint32_t {
    kAmrNbEncOk = 0,
    kAmrNbEncMissing = 2,  ///< A null pointer, or Encode on a handle without a successful Init.
    kAmrNbEncFailed = 3,   ///< No memory, or a mode above MR122.
};

struct TOLV_AMRNBEncParams {
    uint32_t mode;          ///< An AMRNBMode up to MR122.
    int16_t dtx;            ///< Non-zero: pauses are sent as SID and no-data frames.
    uint16_t outputFormat;  ///< An AMRNBFrameFormat.
};

struct TOLV_AMRNBEncContext;

/// @return a handle for TOLV_AMRNBEncDeinit, or null when memory is exhausted.
NUVOREL_API TOLV_AMRNBEncContext* TOLV_AMRNBEncCreate();

/// Starts a stream. The handle needs TOLV_AMRNBEncDeinit whatever the result.
/// @return 0; 2 for a null argument; 3 without memory, or for an invalid mode, which changes nothing.
NUVOREL_API uint32_t TOLV_AMRNBEncInit(TOLV_AMRNBEncContext* handle, const TOLV_AMRNBEncParams* params);

/// Encodes 160 samples of `pcm` at 8 kHz, whatever `sampleCount` says, into `out`, which holds kAmrNbMaxFrameBytes.
/// `outLen` counts the bytes of a storage frame, but the 250 words of a serial frame. After the homing frame (every
/// sample 8) the encoder is as new.
/// @return 0; 2 for a null argument or a handle without a successful Init.
NUVOREL_API uint32_t TOLV_AMRNBEncode(TOLV_AMRNBEncContext* handle, const int16_t* pcm, uint32_t sampleCount, void* out,
                                      uint32_t* outLen);

/// The mode and the format apply from the next frame. `dtx` is only stored: the choice made by Init stays in force.
/// @return 0; 2 for a null argument; 3 for an invalid mode, which changes nothing.
NUVOREL_API uint32_t TOLV_AMRNBEncSetParam(TOLV_AMRNBEncContext* handle, const TOLV_AMRNBEncParams* params);

/// @return 0; 2 for a null argument.
NUVOREL_API uint32_t TOLV_AMRNBEncGetParam(const TOLV_AMRNBEncContext* handle, TOLV_AMRNBEncParams* params);

/// Frees the handle. @return 0; 2 for a null handle.
NUVOREL_API uint32_t TOLV_AMRNBEncDeinit(TOLV_AMRNBEncContext* handle);
