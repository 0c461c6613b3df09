#pragma once

#include <atomic>
#include <cstdint>

namespace nuvorel::frames {

/// Where in its noise table the semi-planar film grain starts the next picture.
extern std::atomic<uint32_t> gs32RandIndx_1;

}  // namespace nuvorel::frames
