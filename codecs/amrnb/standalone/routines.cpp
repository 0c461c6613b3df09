/*
 * Opens single steps of the encoder to outside callers: the functions turn raw pointers and
 * caller-owned records into the types that the encoder's helpers take, and write the results back.
 */
#include <algorithm>
#include <iterator>
#include <numeric>

#include "common/filters.h"
#include "common/gains.h"
#include "common/pulses.h"
#include "encoder/lpc_analysis.h"
#include "encoder/pulse_search.h"
#include "nuvorel/amrnb_routines.h"

using namespace nuvorel::amrnb;

const char* get_vadname() {
    return "VAD1 (ENS)";
}

int32_t preemphasis(preemphasisState* state, int16_t* signal, int16_t factor, int16_t count) {
    // A negative count would turn into a huge size_t. With 0 or less, signal and state stay
    // untouched.
    if (count > 0) preemphasise({signal, static_cast<size_t>(count)}, factor, state->previous);
    return 0;
}

void Lag_window(int16_t order, int16_t* high, int16_t* low) {
    for (int lag = 1; lag <= std::min<int>(order, kOrder); ++lag) {
        // The halves are joined for the window and split again; lag 0 is left alone.
        const Halves windowed = L_Extract(applyLagWindow(L_mac(high[lag] << 16, low[lag], 1), lag));
        high[lag] = windowed.hi;
        low[lag] = windowed.lo;
    }
}

void build_code_filt(const int16_t* positions, const int16_t* impulse, const int16_t* signs, int16_t* filtered) {
    const Subframe result = build_code_Final({positions, kMaxPulses}, signs, copyOf<kSubframeLength>(impulse));
    std::copy(result.begin(), result.end(), filtered);
}

void q_p(int16_t* index, int16_t pulse) {
    *index = grayCodeOf(*index & 7) | (pulse < kMaxTracks ? *index & 8 : 0);
}

void gc_pred_average_limited_enc(const gc_predState* state, int16_t* meanMr122, int16_t* mean) {
    const auto limitedMean = [](const auto& levels, int lowest) {
        // Summed in int, so four 16-bit levels cannot overflow. The shift rounds down: a sum of -5
        // gives -2.
        return std::max(std::accumulate(std::begin(levels), std::end(levels), 0) >> 2, lowest);
    };
    *meanMr122 = limitedMean(state->energiesMr122, kLowestLevel.log2);
    *mean = limitedMean(state->energies, kLowestLevel.decibels);
}

void LTP_flag_update(LtpFlagState* state, AMRNBMode mode) {
    // 0.55, 0.6 and 0.65.
    const int16_t threshold = mode <= MR515 ? 18022 : mode == MR102 ? 19660 : 21299;
    // Scaling the energy avoids a division by it. In MR102 an energy of 1000000 needs a
    // correlation above roughly 600000; equality gives 0.
    state->flag = state->maxCorrelation > Mpy_32_16(state->energy, threshold) ? 1 : 0;
}
