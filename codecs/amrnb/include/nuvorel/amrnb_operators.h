// The fixed-point operators of the AMR-NB encoder. To saturate is to take the nearest value that the result can hold.
// Any thread may call them. The suffixes `_vc`, `_sf`, `_Sat` and `_temp` only give an operator another name.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

namespace nuvorel::amrnb {

/// Each thread has its own pair. Encoding and decoding neither read nor write them.
NUVOREL_API extern thread_local constinit int32_t Overflow;
NUVOREL_API extern thread_local constinit int32_t Carry;

}  // namespace nuvorel::amrnb

/// These three set Overflow when they saturate, and clear it when they do not.
NUVOREL_API int16_t TOLV_AmrnbEnc_sature(int32_t a);
NUVOREL_API int16_t TOLV_AmrnbEnc_add(int16_t a, int16_t b);
NUVOREL_API int16_t TOLV_AMRNB_sub(int16_t a, int16_t b);

/// These saturate without a flag.
NUVOREL_API int16_t TOLV_AmrnbEnc_abs_s(int16_t a);
NUVOREL_API int16_t TOLV_AmrnbEnc_negate(int16_t a);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_abs(int32_t a);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_negate(int32_t a);

/// -32768 stays as it is.
NUVOREL_API int16_t TOLV_AmrnbEnc_abs_s_1(int16_t a);

/// Shifts, the other way for a negative count; they saturate without a flag. `_const` only shifts left, `_r` rounds.
NUVOREL_API int16_t TOLV_shl(int16_t a, int16_t count);
NUVOREL_API int16_t TOLV_shl_const(int16_t a, int16_t count);
NUVOREL_API int16_t TOLV_shr(int16_t a, int16_t count);
NUVOREL_API int16_t TOLV_AmrnbEnc_shr_r(int16_t a, int16_t count);

/// a x b / 32768, rounded down or (`_r`) to the nearest. -32768 x -32768 gives -32768.
NUVOREL_API int16_t TOLV_AmrnbEnc_mult(int16_t a, int16_t b);
NUVOREL_API int16_t TOLV_AmrnbEnc_mult_vc(int16_t a, int16_t b);
NUVOREL_API int16_t mult_temp(int16_t a, int16_t b);
NUVOREL_API int16_t TOLV_AmrnbEnc_mult_r(int16_t a, int16_t b);

/// Between 32 bits and their high or low half.
NUVOREL_API int16_t TOLV_AmrnbEnc_extract_h(int32_t a);
NUVOREL_API int16_t TOLV_AmrnbEnc_extract_l(int32_t a);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_deposit_h(int16_t a);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_deposit_l(int16_t a);

/// The left shifts that normalise `a`; 0 for 0.
NUVOREL_API int16_t TOLV_AmrnbEnc_norm_s(int16_t a);
NUVOREL_API int16_t TOLV_AMRNB_norm_l(int32_t a);

/// a / b in Q15, for 0 <= a <= b; 32767 stands for 1.
NUVOREL_API int16_t TOLV_AMRNB_div_s(int16_t a, int16_t b);

/// a / b in Q31, for 0 < a < b with `b` normalised.
NUVOREL_API int32_t Div_32(int32_t a, int32_t b);

/// sum - 2ab, wrapping, and a / 8192, rounded; no flag.
NUVOREL_API int32_t TOLV_AmrnbEnc_L_msu_search(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_shr_r_const(int32_t a);

// From here on an operator that saturates sets Overflow, and none clears it.

/// Sum and difference.
NUVOREL_API int32_t TOLV_AmrnbEnc_L_add(int32_t a, int32_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_add_Sat(int32_t a, int32_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_add_vc(int32_t a, int32_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_sub(int32_t a, int32_t b);

/// 2ab: by itself, added to `sum` (mac) or taken from it (msu). In `_add` the addition wraps.
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mult(int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mult_sf(int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mult_vc(int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mac(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mac_Sat(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mac_vc(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t L_mac_temp(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_msu(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_mac_add(int32_t sum, int16_t a, int16_t b);

/// The rounded high half: of `a`, of L_mac and of L_msu.
NUVOREL_API int16_t TOLV_AmrnbEnc_round(int32_t a);
NUVOREL_API int16_t TOLV_AmrnbEnc_round_Sat(int32_t a);
NUVOREL_API int16_t TOLV_AmrnbEnc_round_search(int32_t a);
NUVOREL_API int16_t TOLV_AmrnbEnc_mac_r(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int16_t TOLV_AmrnbEnc_msu_r(int32_t sum, int16_t a, int16_t b);

/// Shifts, as for 16 bits.
NUVOREL_API int32_t TOLV_AmrnbEnc_L_shl(int32_t a, int16_t count);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_shl_const(int32_t a, int16_t count);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_shr(int32_t a, int16_t count);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_shr_r(int32_t a, int16_t count);

/// Between `a` and hi x 65536 + lo x 2.
NUVOREL_API void TOLV_AmrnbEnc_L_Extract(int32_t a, int16_t* hi, int16_t* lo);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_Comp(int16_t hi, int16_t lo);

/// Q31 products of values split like that, by themselves or added to `sum`. `_MOD1` splits both operands itself; `_MOD`
/// splits `a`, and takes the two halves of `b` as its hi and lo.
NUVOREL_API int32_t TOLV_AmrnbEnc_Mpy_32(int16_t hi1, int16_t lo1, int16_t hi2, int16_t lo2);
NUVOREL_API int32_t TOLV_AmrnbEnc_Mpy_32_16(int16_t hi, int16_t lo, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_Mpy_32_MOD1(int32_t a, int32_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_Mpy_32_MOD(int32_t a, int32_t b);
NUVOREL_API int32_t Mac_32(int32_t sum, int16_t hi1, int16_t lo1, int16_t hi2, int16_t lo2);
NUVOREL_API int32_t Mac_32_16(int32_t sum, int16_t hi, int16_t lo, int16_t b);

// Wrapping arithmetic on numbers of several words. Each sets Carry to the carry out of bit 31, and Overflow to whether
// the signed result did not fit. In a subtraction a set Carry means that nothing is borrowed.

/// a + b + Carry, a - b - 1 + Carry, and the same with 2ab for `b`.
NUVOREL_API int32_t TOLV_AmrnbEnc_L_add_c(int32_t a, int32_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_sub_c(int32_t a, int32_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_macNs(int32_t sum, int16_t a, int16_t b);
NUVOREL_API int32_t TOLV_AmrnbEnc_L_msuNs(int32_t sum, int16_t a, int16_t b);

/// @return `a`, unless Overflow is set: then the limit that it crossed, by Carry, and both flags are cleared.
NUVOREL_API int32_t TOLV_AmrnbEnc_L_sat(int32_t a);
