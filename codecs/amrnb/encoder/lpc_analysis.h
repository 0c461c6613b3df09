// Finding the short-term filter of the speech.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"
#include "common/operators.h"
#include "common/windows.h"

namespace nuvorel::amrnb {

/// Lags 0 to 10, normalised by the first.
using Autocorrelation = std::array<int32_t, kOrder + 1>;

/// Widens every resonance by 60 Hz and adds a noise floor at -40 dB. `lag` is 1 to 10.
int32_t applyLagWindow(int32_t correlation, int lag);

class LpcAnalysis {
public:
    struct Solution {
        Lpc a;
        std::array<int16_t, 4> reflections;  ///< The first four, Q15.
    };

    /// The filter of the kWindowLength samples from `speech` on.
    Lpc lpc(const int16_t* speech, const Window& window);

    /// Where the filter would be unstable: the previous one, without reflections.
    Solution Levinson(const Autocorrelation& r);

private:
    Lpc previous_{kLpcOne};
};

/// @return `fallback` when fewer than ten roots are found.
Lsp Az_lsp(const Lpc& a, const Lsp& fallback);

}  // namespace nuvorel::amrnb
