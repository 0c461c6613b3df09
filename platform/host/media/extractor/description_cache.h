// Descriptions of files that were opened before.
#pragma once

#include <optional>
#include <vector>

#include "media/extractor/demuxer.h"
#include "media/extractor/track_source.h"

namespace nuvorel::host {

/// What describing a file found out.
struct Description {
    std::vector<Track> tracks;
    bool encrypted = false;
};

/// Describing a file decodes the beginning of each stream, which takes tens of milliseconds for a picture in high
/// definition, and an export opens each of its clips several times. So the latest descriptions are kept with a digest
/// of the bytes that each was made of, and one is given again only where the file is of the same size and those bytes
/// are the same: whatever its name, whatever its times say, and whichever the thread.
///
/// @return a description of the source made earlier, with formats of its own that the caller may change; nothing when
/// none was made of the bytes that it holds now.
std::optional<Description> findDescription(DataSource& source);

/// Keeps a description of `source` that was made of the bytes `read`.
void keepDescription(DataSource& source, const Description& description, BytesRead read);

}  // namespace nuvorel::host
