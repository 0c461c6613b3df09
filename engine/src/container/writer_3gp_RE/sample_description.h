// Which stsd box a track gets: one of ours, or the application's own.
#pragma once

#include "container/writer_3gp_RE/writer.h"

namespace nuvorel::container {

/// Whether the caller has handed over what a player needs to open the track.
bool canDescribe(const Writer& writer, const TrackTables& track);

/// Appends the box to the output file. The track must be one that can be described.
bool writeStsd(Writer& writer, const TrackTables& track);

}  // namespace nuvorel::container
