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

// The speech encoder under the functions above: it makes a frame's bits, but no frame of them.

/// Makes a `state` for Speech_Encode_Frame_exit. @return 0; -1 for a null pointer or without memory.
NUVOREL_API int32_t Speech_Encode_Frame_init(TOLV_AMRNBEncContext** state, int32_t dtx);
/// Forgets the stream so far. @return 0; 3 for a null or uninitialised state.
NUVOREL_API int32_t Speech_Encode_Frame_reset(TOLV_AMRNBEncContext* state);
/// Frees the state and clears the pointer. Null is ignored.
NUVOREL_API void Speech_Encode_Frame_exit(TOLV_AMRNBEncContext** state);

/// Fills the look-ahead with the 40 samples before the first frame, and clears their three low bits. @return 0.
NUVOREL_API int32_t Speech_Encode_Frame_First(TOLV_AMRNBEncContext* state, int16_t* pcm);

/// Encodes 160 samples in `mode`, which is at most MR122. `usedMode` becomes that mode, or MRDTX in a pause; `serial`
/// gets one word for each of its bits, at most 244. @return 0.
NUVOREL_API int32_t Speech_Encode_Frame(TOLV_AMRNBEncContext* state, AMRNBMode mode, const int16_t* pcm,
                                        int16_t* serial, AMRNBMode* usedMode);

// The schedule of a pause: SID_FIRST, an update three frames later, then one every eighth frame.

struct sid_syncState;

/// Makes a `state` for TOLV_AMRNBEncsid_sync_exit. @return 0; 3 for a null pointer or without memory.
NUVOREL_API int32_t TOLV_AMRNBEncsid_sync_init(sid_syncState** state);
/// @return 0.
NUVOREL_API int32_t TOLV_AMRNBEncsid_sync_reset(sid_syncState* state);
/// Frees the state and clears the pointer. Null is ignored.
NUVOREL_API void TOLV_AMRNBEncsid_sync_exit(sid_syncState** state);

/// Asks for `frames` extra updates, as soon as the schedule has room for them.
NUVOREL_API void TOLV_AMRNBEncsid_sync_set_handover_debt(sid_syncState* state, int16_t frames);

/// Says as what the next frame, coded in `usedMode`, is sent.
NUVOREL_API void TOLV_AMRNBEncsid_sync(sid_syncState* state, AMRNBMode usedMode, AMRNBTxFrameType* type);
