// The AMR-NB decoder: Create, Init, one Decode per frame, Deinit.
//
// A handle serves one thread at a time; different handles are independent. Nothing that the caller passes is kept, and
// a coded frame is only read. No length is passed: a frame must be as long as its first byte or its format says.
#pragma once

#include <cstdint>

#include "nuvorel/amrnb_frames.h"
#include "nuvorel/api.h"

enum TOLV_AMRNBDecResult : uint32_t {
    kAmrNbDecOk = 0,
    kAmrNbDecFailed = 3,  ///< A null pointer, no memory, or a handle without a successful Init.
};

struct TOLV_AMRNBDecParams {
    uint16_t inputFormat;  ///< An AMRNBFrameFormat.
    char version[500];     ///< Written by Init.
};

struct TOLV_AMRNBDecContext;

/// @return a handle for TOLV_AMRNBDecDeinit, or null when memory is exhausted.
NUVOREL_API TOLV_AMRNBDecContext* TOLV_AMRNBDecCreate();

/// Starts a stream. @return 0; 3 for a null argument or without memory.
NUVOREL_API uint32_t TOLV_AMRNBDecInit(TOLV_AMRNBDecContext* handle, TOLV_AMRNBDecParams* params);

/// Decodes `frame` into the 160 samples of `pcm`, and says how many bytes it had. A frame that is damaged, missing or
/// of an unknown type is concealed; that is no error.
/// @return 0; 3 for a null argument or a handle without a successful Init.
NUVOREL_API uint32_t TOLV_AMRNBDecode(TOLV_AMRNBDecContext* handle, const void* frame, uint32_t unused, int16_t* pcm,
                                      uint32_t* consumed);

/// The AMRNBFrameFormat from the next frame on. @return 0; 3 for a null argument.
NUVOREL_API uint32_t TOLV_AMRNBDecSetParam(TOLV_AMRNBDecContext* handle, const uint16_t* format);
NUVOREL_API uint32_t TOLV_AMRNBDecGetParam(const TOLV_AMRNBDecContext* handle, uint16_t* format);

/// Frees the handle. @return 0; 3 for a null handle, or for one without a successful Init, which is then kept:
/// Decoder_Interface_exit frees that.
NUVOREL_API uint32_t TOLV_AMRNBDecDeinit(TOLV_AMRNBDecContext* handle);

// The frame interface under the functions above. It works on the same handle.

/// @return a handle that is ready for storage frames, or null when memory is exhausted.
NUVOREL_API TOLV_AMRNBDecContext* Decoder_Interface_init();
/// Forgets the type and mode of the previous frame, but not the signal. @return 0; 3 for a null handle.
NUVOREL_API uint32_t Decoder_Interface_reset(TOLV_AMRNBDecContext* handle);
/// Frees any handle. Null is ignored.
NUVOREL_API void Decoder_Interface_exit(TOLV_AMRNBDecContext* handle);

/// As TOLV_AMRNBDecode. For a storage frame, `badFrame` 0 trusts its quality bit, 1 takes it as damaged and any other
/// value as sound.
NUVOREL_API uint32_t Decoder_Interface_Decode(TOLV_AMRNBDecContext* handle, const void* frame, int16_t* pcm,
                                              int32_t badFrame);

/// Unpacks a storage frame into kAmrNbMaxParameters `parameters`. `sidMode` is written for a SID frame only.
/// Any thread may call it. @return the frame type, 0 to 15.
NUVOREL_API uint32_t DecoderMMS(int16_t* parameters, const uint8_t* frame, AMRNBRxFrameType* type, AMRNBMode* sidMode,
                                int16_t* quality);
/// The same for interface format 2 of 3GPP TS 26.101. `sidMode` gets the frame's whole sixth byte, unchecked.
NUVOREL_API uint32_t Decoder3GPP(int16_t* parameters, const uint8_t* frame, AMRNBRxFrameType* type, AMRNBMode* sidMode);

// The speech decoder under the frame interface.

struct Speech_Decode_FrameState;

/// @return a state for Speech_Decode_Frame_exit, or null when memory is exhausted.
NUVOREL_API Speech_Decode_FrameState* Speech_Decode_Frame_init();
/// Both @return 0; 3 for a null state.
NUVOREL_API uint32_t Speech_Decode_Frame_reset(Speech_Decode_FrameState* state);
NUVOREL_API uint32_t Speech_Decode_Frame_exit(Speech_Decode_FrameState* state);

/// Makes 160 samples. `mode` is at most MR122, and each of the `parameters` fits its width in that mode, or in a SID
/// frame.
NUVOREL_API void Speech_Decode_Frame(Speech_Decode_FrameState* state, AMRNBMode mode, const int16_t* parameters,
                                     AMRNBRxFrameType type, int16_t* pcm);
