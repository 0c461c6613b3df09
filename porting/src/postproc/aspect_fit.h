#pragma once

#include <cstdint>

#include "postproc/geometry.h"

namespace nuvorel::postproc {

struct AspectFit {
    Rect picture;  ///< Before the rotation: at 90 and 270 degrees it lies in a frame with the sides exchanged.
    bool changed;  ///< False when the source has the frame's own aspect ratio.
};

/// Centres the largest picture of the source's aspect ratio in a frame. Its sides are then rounded up to multiples of
/// 16 as far as the frame allows. All four lengths must be positive and below 65536.
AspectFit calculate_aspectratio(Size source, Size frame, uint32_t rotation);

}  // namespace nuvorel::postproc
