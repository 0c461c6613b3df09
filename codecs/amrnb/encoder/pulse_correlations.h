// What the pulse searches need to know about each position, worked out once per subframe.
#pragma once

#include <array>
#include <cstdint>

#include "common/frame.h"

namespace nuvorel::amrnb {

/// The correlation of `target` with the response to a pulse at each position. It is scaled so that the sum over one
/// pulse in each of the `tracks` stays below 2^(16 - `headroom`).
Subframe cor_h_x(const Subframe& impulse, const Subframe& target, int tracks, int headroom);

/// The sign of a pulse is fixed by its position, before the search: +-32767.
using Signs = Subframe;

using CorrelationMatrix = std::array<Subframe, kSubframeLength>;

/// The correlation between the responses to any two pulses, with their signs.
CorrelationMatrix cor_h(const Subframe& impulse, const Signs& signs);

}  // namespace nuvorel::amrnb
