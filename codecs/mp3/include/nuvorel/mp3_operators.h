// The fixed-point operators of the MPEG audio decoder. They keep no state, so any thread may call them.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// value << count without saturation; 0 for a count outside 0 to 31.
NUVOREL_API int32_t tolv_mmc_mp3_L_shl(int32_t value, int32_t count);
/// value >> count, arithmetic; the sign for a count outside 0 to 31.
NUVOREL_API int32_t tolv_mmc_mp3_L_shr(int32_t value, int32_t count);
/// L_shl for a positive count, else L_shr by its magnitude.
NUVOREL_API int32_t tolv_mmc_mp3_L_shl_dir(int32_t value, int32_t count);
/// The number of redundant sign bits; 31 for 0 and -1.
NUVOREL_API int32_t tolv_mmc_mp3_normalize(int32_t value);
/// Twice the product of the low halves, saturated.
NUVOREL_API int32_t tolv_mmc_mp3_L_mult(int32_t a, int32_t b);
/// These three saturate.
NUVOREL_API int32_t tolv_mmc_mp3_L_add(int32_t a, int32_t b);
NUVOREL_API int32_t tolv_mmc_mp3_L_sub(int32_t a, int32_t b);
NUVOREL_API int32_t tolv_mmc_mp3_L_abs(int32_t value);
/// Q31 x Q31: the high word of the product, doubled with saturation.
NUVOREL_API int32_t tolv_mmc_mp3_mult_32_32(int32_t a, int32_t b);
/// Q31 x Q15: (a x the low half of b) >> 16, doubled without saturation.
NUVOREL_API int32_t tolv_mmc_mp3_mpy_32_16(int32_t a, int32_t b);

/// The same under their bare names, which other codecs in the process use with other meanings.
namespace tolv_mmc_mp3 {

NUVOREL_API int32_t L_shl(int32_t value, int32_t count);
NUVOREL_API int32_t L_shr(int32_t value, int32_t count);
NUVOREL_API int32_t L_shl_dir(int32_t value, int32_t count);
NUVOREL_API int32_t normalize(int32_t value);
NUVOREL_API int32_t L_mult(int32_t a, int32_t b);
NUVOREL_API int32_t L_add(int32_t a, int32_t b);
NUVOREL_API int32_t L_sub(int32_t a, int32_t b);
NUVOREL_API int32_t L_abs(int32_t value);
NUVOREL_API int32_t mult_32_32(int32_t a, int32_t b);
NUVOREL_API int32_t mpy_32_16(int32_t a, int32_t b);

}  // namespace tolv_mmc_mp3
