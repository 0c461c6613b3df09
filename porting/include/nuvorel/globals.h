// Process-wide settings. The application writes them before it starts any work; the engine only reads them.
#pragma once

#include <atomic>
#include <cstdint>

#include "nuvorel/api.h"

/// Non-zero silences printf_wy.
NUVOREL_API extern uint8_t isUserBinary;

/// Non-zero silences printf_vs.
NUVOREL_API extern uint8_t vs_isUserBinary;

/// The name of the device's chip, up to 92 characters. With chipType it selects the video encoder's input layout and
/// H.264 level, and the geometry of tiled frames.
NUVOREL_API extern char curr_target[93];

/// The chip's family; 2 for those whose video encoder wants aligned planes.
NUVOREL_API extern uint32_t chipType;

/// Not a setting: the stop requests that the export has yet to act on. Only the export writes it; long operations
/// read it to end early.
NUVOREL_API extern std::atomic<uint32_t> VT_end_flag;
