#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"
#include "common/gains.h"
#include "decoder/conditions.h"

namespace nuvorel::amrnb {

/// A few pulses make unvoiced sound crackle. This spreads them over the subframe, the more the less voiced it is.
class PhaseDispersion {
public:
    Subframe ph_disp(const Subframe& code, Gains gains, const Conditions& conditions);

private:
    enum Level { kStrong, kMedium, kNone };

    Level levelFor(Gains gains);

    std::array<int16_t, 5> pitchGains_{};
    int16_t previousCodeGain_ = 0;
    Level previousLevel_ = kStrong;
    int onset_ = 0;
};

}  // namespace nuvorel::amrnb
