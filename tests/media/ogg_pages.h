// Ogg files laid out as other writers lay them out, made from what ffmpeg writes.
#pragma once

#include "support/files.h"

namespace nuvorel::test {

/// Writes the packets of a one-stream Ogg file again, each followed by `empties` packets of no bytes, on pages of
/// about `pageBytes` that split packets where they fall, as many writers do. Granule positions stay as they were.
/// `ogg` must be ffmpeg's, with no page holding the end of more than one packet.
Bytes repage(const Bytes& ogg, int empties, size_t pageBytes);

/// What becomes of a page, as a file meets it after a bad transfer or a bad sector.
enum class Damage {
    kRemoved,
    kBrokenChecksum,  ///< One byte of a packet on it is flipped.
};

size_t pageCount(const Bytes& ogg);

/// @return where the samples of the packets that end on page `index`, from 0, end; -1 when none ends there.
int64_t granuleOf(const Bytes& ogg, size_t index);

/// @return whether page `index` starts with the rest of a packet that began on the page before.
bool continuesAPacket(const Bytes& ogg, size_t index);

/// @return `ogg` with its page `index` damaged.
Bytes damagePage(const Bytes& ogg, size_t index, Damage damage);

}  // namespace nuvorel::test
