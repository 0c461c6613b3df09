// Describes a stream that is about to be encoded, and writes MPEG-4 Visual configuration headers. The caller owns every
// record and buffer, and any thread may work on a record of its own. Here 0 means success.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/bit_stream.h"
#include "nuvorel/parsemp4.h"

/// Fills the record, without clearing it first, for the lowest Simple-profile level from 3 up that holds the picture.
/// `resolution` is in ticks per second. @return 0; 1 for more than 3600 macroblocks.
NUVOREL_API uint32_t CreateMp4VolStruct(VolStruct* vol, uint32_t width, uint32_t height, uint16_t resolution);
/// Clears the record and fills it for baseline H.263. @return 0; 1 for more than 1620 macroblocks.
NUVOREL_API uint32_t CreateH263VolStruct(VolStruct* vol, uint32_t width, uint32_t height);
/// Sets the codec and the size, and nothing else; `frameRate` is ignored. @return 0.
NUVOREL_API uint32_t CreateH264VolStruct(VolStruct* vol, uint32_t width, uint32_t height, uint32_t frameRate = 0);

/// Writes the visual object sequence, visual object, video object and video object layer headers: at most 49 bytes,
/// which must be zero beforehand. Sets the record's profile_and_level_indication.
/// @return 0, also when the record is not MPEG-4 Visual and nothing was written; 1, with the bits so far left in the
/// buffer, for anything beyond the Simple profile.
NUVOREL_API uint32_t WriteMp4VOL(VolStruct* vol, BitStreamInfo* stream);
