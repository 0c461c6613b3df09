#include "encoder/pulse_correlations.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "common/formulas.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {
namespace {

/// The impulse response backwards, with an energy just below 1 in Q15.
Subframe normaliseAndReverse(const Subframe& impulse) {
    constexpr int16_t kMargin = q15(0.99);
    const int32_t energy = L_sature(2 * energyOf(impulse) + 2);
    const int16_t scale = mult(extract_h(L_shl(Inv_sqrt(energy >> 1), 7)), kMargin);
    const bool saturated = extract_h(energy) == INT16_MAX;

    Subframe scaled;
    for (int n = 0; n < kSubframeLength; ++n) {
        scaled[n] = saturated ? impulse[n] >> 1 : sature((impulse[n] * scale + 32) >> 6);
    }
    std::reverse(scaled.begin(), scaled.end());
    return scaled;
}

}  // namespace

Subframe cor_h_x(const Subframe& impulse, const Subframe& target, int tracks, int headroom) {
    std::array<int16_t, 2 * kSubframeLength> padded{};
    std::copy(target.begin(), target.end(), padded.begin());

    std::array<int64_t, kSubframeLength> exact;
    uint64_t total = 5;  // bounds the scaling of silence
    for (int track = 0; track < tracks; ++track) {
        int64_t largest = 0;
        for (int n = track; n < kSubframeLength; n += tracks) {
            exact[n] = exactDot(impulse.data(), &padded[n], kSubframeLength);
            largest = std::max(largest, std::abs(exact[n]));
        }
        total += largest;
    }

    const int shift = static_cast<int>(std::bit_width(total)) + headroom;
    Subframe scaled;
    for (int n = 0; n < kSubframeLength; ++n) scaled[n] = sature((wrap(exact[n] << 17 >> shift) + 1) >> 1);
    return scaled;
}

CorrelationMatrix cor_h(const Subframe& impulse, const Signs& signs) {
    const Subframe h = normaliseAndReverse(impulse);

    // Each entry is the one below and to the right of it, plus one product. With a running sum for each diagonal, the
    // matrix grows a whole row at a time, from the bottom up.
    std::array<uint32_t, 2 * kSubframeLength - 1> diagonals{};
    CorrelationMatrix matrix;
    for (int row = kSubframeLength - 1; row >= 0; --row) {
        uint32_t* sums = &diagonals[kSubframeLength - 1 - row];
        for (int column = 0; column < kSubframeLength; ++column) {
            sums[column] += static_cast<uint32_t>(h[row] * h[column]);
            const auto rounded = static_cast<int16_t>((sums[column] + 0x4000) >> 15);
            matrix[row][column] = mult(rounded, mult(signs[row], signs[column]));
        }
    }
    return matrix;
}

}  // namespace nuvorel::amrnb
