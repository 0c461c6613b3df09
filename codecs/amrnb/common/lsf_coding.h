// How LSFs are coded: a prediction from the previous frame, plus a residual that is pieced together from several books.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/frame.h"

namespace nuvorel::amrnb {

/// The mean of MR122, which is also where every LSF history starts.
inline constexpr Lsf kMeanLsfMr122{1384, 2077, 3420, 5108, 6742, 8122, 9863, 11092, 12714, 13701};
inline constexpr Lsf kMeanLsf{1546, 2272, 3778, 5488, 6972, 8382, 10047, 11229, 12766, 13714};

constexpr const Lsf& meanLsfOf(AMRNBMode mode) {
    return mode == MR122 ? kMeanLsfMr122 : kMeanLsf;
}

/// The book of one index: it gives the next `width` values of the residual.
struct LsfSplit {
    std::span<const int16_t> rows;
    int width;
    int stride;            ///< From one usable row to the next.
    bool hasSign = false;  ///< The lowest bit of the index negates the row.
};

std::span<const LsfSplit> lsfSplitsOf(AMRNBMode mode);

/// The values of all splits one after another: 10, or the 20 of MR122's two vectors.
using SplitVector = std::array<int16_t, 2 * kOrder>;

/// Where LSF `i` of MR122's first or second `vector` lies in a SplitVector.
constexpr int jointPosition(int vector, int i) {
    return i / 2 * 4 + vector * 2 + i % 2;
}

inline constexpr int kSidPredictionCount = 8;
/// A SID frame stands alone: it names its prediction.
Lsf sidPrediction(int index);
/// The three indices of a SID frame, on top of that prediction.
Lsf decodeSidLsf(int predictionIndex, std::span<const int16_t> indices);

struct LsfPair {
    Lsf middle;
    Lsf end;
};

/// Turns indices into ordered LSFs. The encoder runs one too, to stay in step with the decoder.
class LsfPredictor {
public:
    Lsf prediction(AMRNBMode mode) const;

    /// Every speech mode but MR122.
    Lsf D_plsf_3(AMRNBMode mode, std::span<const int16_t> indices);
    LsfPair D_plsf_5(std::span<const int16_t> indices);

    /// Goes on as if `lsf` had been received.
    void assume(AMRNBMode mode, const Lsf& lsf);

private:
    Lsf pastResidual_{};
};

}  // namespace nuvorel::amrnb
