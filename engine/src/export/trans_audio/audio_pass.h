#pragma once

#include <cstdint>

#include "nuvorel/trans_audio.h"

namespace nuvorel {

/// Writes silence until the audio ends as near to `time` on the time line as whole frames allow.
/// @return as VT_Start_Audio_Transcoding.
uint32_t writeSilenceUntil(uint32_t time, writer_info* writer);

}  // namespace nuvorel
