// The algebraic codebooks: where the pulses of each mode may lie, and how they are coded.
//
// Track t holds the positions t, t + step, t + 2 step and so on; the step is 4 in MR102 and 5 in the other modes.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/frame.h"

namespace nuvorel::amrnb {

inline constexpr int kMaxPulses = 10;
inline constexpr int kMaxTracks = 5;

constexpr int trackCountOf(AMRNBMode mode) {
    return mode == MR102 ? 4 : kMaxTracks;
}

constexpr int pulseCountOf(AMRNBMode mode) {
    constexpr std::array kCounts{2, 2, 2, 3, 4, 4, 8, 10};
    return kCounts[mode];
}

constexpr int pulseParameterCountOf(AMRNBMode mode) {
    return mode == MR122 ? 10 : mode == MR102 ? 7 : 2;
}

/// The fractional bits of the code vector. MR122's ten pulses need the room.
constexpr int codeFractionBitsOf(AMRNBMode mode) {
    return mode == MR122 ? 12 : 13;
}

struct Pulse {
    int position;
    bool negative;
};

/// The first pulseCountOf(mode) count, in the order of their tracks below. In MR102 and MR122 pulses t and
/// t + trackCountOf(mode) share track t.
using Pulses = std::array<Pulse, kMaxPulses>;

/// Up to MR795 each pulse has a track to itself, one of a few.
using TrackChoice = std::array<uint8_t, 4>;
/// The ways of giving each pulse its track in `subframe`.
std::span<const TrackChoice> trackChoicesOf(AMRNBMode mode, int subframe);

/// The 3-bit code of the position `slot` within its track, in MR74, MR795 and MR122.
int grayCodeOf(int slot);

/// `parameters` are the pulseParameterCountOf(mode) words of the subframe.
void encodePulses(AMRNBMode mode, int subframe, const Pulses& pulses, std::span<int16_t> parameters);
Pulses decodePulses(AMRNBMode mode, int subframe, std::span<const int16_t> parameters);

/// The pulses as a signal, before sharpening.
Subframe codeVectorOf(AMRNBMode mode, const Pulses& pulses);

}  // namespace nuvorel::amrnb
