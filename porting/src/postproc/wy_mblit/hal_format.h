#pragma once

#include <cstdint>

namespace nuvorel::postproc {

/// @return the Zelmar scalers' number for a V4L2 fourcc; -1, logged, when they have none.
int32_t V4L2_PIX_2_HAL_PIXEL_FORMAT(int32_t fourcc);

}  // namespace nuvorel::postproc
