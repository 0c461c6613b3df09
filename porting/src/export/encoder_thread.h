#pragma once

#include <cstdint>

#include "nuvorel/export_properties.h"

namespace nuvorel {

/// Runs encoderThread, with its id in threadID. @return false when the thread could not be started.
[[nodiscard]] bool startEncoderThread(WY_ContextInfo& context);

/// Any thread may ask.
/// @return 1 while that thread is writing and once it has written everything; else why it gave up: 2, 17, 19, 21 or 28.
uint32_t encoderThreadResult();

}  // namespace nuvorel
