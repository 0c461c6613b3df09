#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>

#include "common/frame.h"
#include "common/vectors.h"

namespace nuvorel::amrnb {

/// 0.95 in Q14.
inline constexpr int16_t kClippedPitchGain = 15565;

/// A sharp resonance together with a pitch gain that stays high makes the decoder run away after a lost frame. This
/// watches for the two.
class ToneStability {
public:
    /// Once for each speech frame.
    void check_lsp(const Lsp& lsp) {
        const auto closest = [&lsp](int first, int last) {
            int distance = INT16_MAX;
            for (int i = first; i < last; ++i) distance = std::min(distance, lsp[i] - lsp[i + 1]);
            return distance;
        };
        // Cosines crowd together towards 0 Hz.
        const int lowLimit = lsp[1] > 32000 ? 600 : lsp[1] > 30500 ? 800 : 1100;
        const bool resonant = closest(3, 8) < 1500 || closest(1, 3) < lowLimit;
        resonantFrames_ = resonant ? std::min(resonantFrames_ + 1, kLongResonance) : 0;
    }

    /// Whether `gain` must be held to kClippedPitchGain.
    bool check_gp_clipping(int16_t gain) const {
        return resonantFrames_ == kLongResonance && gain > kClippedPitchGain &&
               std::accumulate(eighths_.begin(), eighths_.end(), gain >> 3) > kClippedPitchGain;
    }

    void update_gp_clipping(int16_t gain) { push(eighths_, gain >> 3); }

private:
    static constexpr int kLongResonance = 12;

    int resonantFrames_ = 0;
    std::array<int16_t, 7> eighths_{};  ///< Of the last pitch gains.
};

}  // namespace nuvorel::amrnb
