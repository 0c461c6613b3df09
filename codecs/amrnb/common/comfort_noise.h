// What both ends of discontinuous transmission agree on.
#pragma once

#include <cstdint>
#include <span>

#include "common/operators.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {

/// The frames over which the background is averaged.
inline constexpr int kNoiseHistory = 8;
/// The frames that are still sent as speech after it has ended, so that the decoder can measure the background.
inline constexpr int16_t kDtxHangover = 7;
/// No hangover is added while the last measurement is this few frames old.
inline constexpr int kFreshAnalysisFrames = 30;

/// A SID frame's parameters.
inline constexpr int kSidPredictionParameter = 0;
inline constexpr int kSidFirstLsfParameter = 1;
inline constexpr int kSidLsfParameters = 3;
inline constexpr int kSidEnergyParameter = 4;
inline constexpr int kSidParameters = 5;

/// The amplitude that a SID frame's energy `index` stands for, as a base-2 logarithm in Q10.
constexpr int noiseLevelOf(int index) {
    return 256 * index - 2560;
}

/// The mean square of a frame as a base-2 logarithm in Q10, which is also that of its amplitude in Q11.
inline int16_t logEnergyOf(std::span<const int16_t, kFrameLength> frame) {
    constexpr int kLog2OfTwiceTheLength = 8521;
    const Logarithm log = Log2(L_sature(2 * energyOf(frame)));
    return (log.exponent << 10) + (log.fraction >> 5) - kLog2OfTwiceTheLength;
}

/// The mean of a history of LSPs or LSFs.
inline Lsp meanOf(const std::array<Lsp, kNoiseHistory>& history) {
    Lsp mean;
    for (int i = 0; i < kOrder; ++i) {
        int sum = 0;
        for (const Lsp& past : history) sum += past[i];
        mean[i] = sum >> 3;
    }
    return mean;
}

}  // namespace nuvorel::amrnb
