// Routines of the AMR-NB encoder that an application can use by themselves. They keep nothing but the records that are
// passed in, which the caller owns, and any thread may call them. "Qn" marks a number with n fractional bits.
#pragma once

#include <cstdint>

#include "nuvorel/amrnb_frames.h"
#include "nuvorel/api.h"

/// @return the constant name of the voice detector.
NUVOREL_API const char* get_vadname();

struct preemphasisState {
    int16_t previous;  ///< The last input sample; 0 at first.
};

/// signal[i] - `factor` (Q15) x signal[i - 1], in place. @return 0.
NUVOREL_API int32_t preemphasis(preemphasisState* state, int16_t* signal, int16_t factor, int16_t count);

/// Applies the encoder's lag window to the autocorrelations 1 to `order`, at most 10, which are split as by
/// TOLV_AmrnbEnc_L_Extract.
NUVOREL_API void Lag_window(int16_t order, int16_t* high, int16_t* low);

/// The 40 samples that the 40 of `impulse` give for ten pulses at `positions` (0 to 39) with Q15 amplitudes `signs`.
NUVOREL_API void build_code_filt(const int16_t* positions, const int16_t* impulse, const int16_t* signs,
                                 int16_t* filtered);

/// Gray-codes the low three bits of MR122's pulse index number `pulse`. The first five keep their sign in bit 3.
NUVOREL_API void q_p(int16_t* index, int16_t pulse);

/// The last four code gain factors, Q10.
struct gc_predState {
    int16_t energies[4];       ///< In decibels.
    int16_t energiesMr122[4];  ///< As base-2 logarithms.
};

/// The mean of each history, but no less than -14 dB.
NUVOREL_API void gc_pred_average_limited_enc(const gc_predState* state, int16_t* meanMr122, int16_t* mean);

/// The transform of 64 complex values, real and imaginary parts in turn, divided by 64; in place.
NUVOREL_API void c_fft(int16_t* data);

/// The transform of 128 real values, divided by 64; in place. data[0] and data[1] become the real bins 0 and 64, and
/// the bins 1 to 63 follow.
NUVOREL_API void r_fft(int16_t* data);

/// What an open-loop pitch search found over a frame.
struct LtpFlagState {
    int32_t energy;
    int32_t maxCorrelation;
    int32_t flag;
};

/// Sets `flag` to 1 if the correlation is high enough for voiced speech in `mode`, else to 0.
NUVOREL_API void LTP_flag_update(LtpFlagState* state, AMRNBMode mode);
