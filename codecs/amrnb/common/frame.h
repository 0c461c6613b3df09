// The sizes and vectors of a frame. "Qn" marks a number with n fractional bits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "nuvorel/amrnb_frames.h"

namespace nuvorel::amrnb {

inline constexpr int kFrameLength = kAmrNbFrameSamples;
inline constexpr int kSubframes = 4;
inline constexpr int kSubframeLength = kFrameLength / kSubframes;
inline constexpr int kOrder = 10;
inline constexpr int kMaxParameters = kAmrNbMaxParameters;

/// Every sample of the frame that resets the encoder, and of the decoder's answer to the frames that reset it.
inline constexpr int16_t kHomingSample = 8;

using Frame = std::array<int16_t, kFrameLength>;
using Subframe = std::array<int16_t, kSubframeLength>;

/// The coefficients of A(z) in Q12; the first is 1.
using Lpc = std::array<int16_t, kOrder + 1>;
using FrameLpc = std::array<Lpc, kSubframes>;
inline constexpr int16_t kLpcOne = 4096;

/// Line spectral pairs: cosines in Q15, falling.
using Lsp = std::array<int16_t, kOrder>;
/// The same as frequencies, rising; 16384 is 4 kHz.
using Lsf = std::array<int16_t, kOrder>;

using Parameters = std::array<int16_t, kMaxParameters>;

/// Walks through a frame's parameters in their serial order.
template <class Word>
class ParameterCursor {
public:
    explicit ParameterCursor(Word* first) : next_(first) {}

    Word& next() { return *next_++; }
    std::span<Word> next(size_t count) {
        next_ += count;
        return {next_ - count, count};
    }

private:
    Word* next_;
};

using ParameterWriter = ParameterCursor<int16_t>;
using ParameterReader = ParameterCursor<const int16_t>;

}  // namespace nuvorel::amrnb
