#pragma once

#include <cstdint>

#include "nuvorel/KrMediaInfo.h"
#include "nuvorel/hw_post_processing.h"

namespace nuvorel {

/// @return the 2-D block's name for the layout of a video track's frames.
constexpr HwPPFourcc fourccOf(uint32_t colorFormat) {
    switch (colorFormat) {
        case KR_COLOR_PLANAR: return HWPP_FOURCC_YU12;
        case KR_COLOR_TILED: return HWPP_FOURCC_TV12;
        default: return HWPP_FOURCC_NV12;
    }
}

}  // namespace nuvorel
