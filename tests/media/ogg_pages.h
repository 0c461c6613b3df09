// Ogg files laid out as other writers lay them out, made from what ffmpeg writes.
#pragma once

#include "support/files.h"

namespace nuvorel::test {

/// Writes the packets of a one-stream Ogg file again, each followed by `empties` packets of no bytes, on pages of
/// about `pageBytes` that split packets where they fall, as many writers do. Granule positions stay as they were.
/// `ogg` must be ffmpeg's, with no page holding the end of more than one packet.
Bytes repage(const Bytes& ogg, int empties, size_t pageBytes);

}  // namespace nuvorel::test
