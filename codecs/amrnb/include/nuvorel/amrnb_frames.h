// The modes, frame types and frame layouts that the AMR-NB encoder and decoder share.
//
// A storage frame (RFC 4867, section 5) is one header byte, frame type x 8 + 4, and the frame's bits in order of
// importance: 13, 14, 16, 18, 20, 21, 27 or 32 bytes for MR475 to MR122, 6 for a SID frame and 1 for no data.
//
// A serial frame is 250 16-bit words in host order. Word 0 is the AMRNBTxFrameType; one word per bit follows; word 245
// is the requested mode, or 0xFFFF for TX_NO_DATA. The other words are neither written nor read.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// 20 ms at 8 kHz.
inline constexpr uint32_t kAmrNbFrameSamples = 160;
/// The size of a serial frame, which is the larger layout.
inline constexpr uint32_t kAmrNbMaxFrameBytes = 500;
/// The parameters of an MR122 frame, which has the most.
inline constexpr uint32_t kAmrNbMaxParameters = 57;

/// The bit rates from 4.75 to 12.2 kbit/s, and comfort noise.
enum AMRNBMode : uint32_t { MR475, MR515, MR59, MR67, MR74, MR795, MR102, MR122, MRDTX };

/// The encoder produces only the first four.
enum AMRNBTxFrameType : uint32_t {
    TX_SPEECH_GOOD,
    TX_SID_FIRST,
    TX_SID_UPDATE,
    TX_NO_DATA,
    TX_SPEECH_DEGRADED,
    TX_SPEECH_BAD,
    TX_SID_BAD,
    TX_ONSET,
};

enum AMRNBRxFrameType : uint32_t {
    RX_SPEECH_GOOD,
    RX_SPEECH_DEGRADED,
    RX_ONSET,
    RX_SPEECH_BAD,
    RX_SID_FIRST,
    RX_SID_UPDATE,
    RX_SID_BAD,
    RX_NO_DATA,
};

/// Every value other than 0 means the serial format.
enum AMRNBFrameFormat : uint16_t { kAmrNbStorageFormat, kAmrNbSerialFormat };

/// The enumerator's name, a constant text. Any thread may call these.
/// @return 1; 0, with a null `name`, for a value that has none.
NUVOREL_API int32_t mode2str(int32_t value, const char** name);
NUVOREL_API int32_t txframe2str(int32_t value, const char** name);
NUVOREL_API int32_t rxframe2str(int32_t value, const char** name);

/// @return 0; 1, with `value` unchanged, when `name` is null or not exactly the name of a mode.
NUVOREL_API int32_t str2mode(const char* name, AMRNBMode* value);
