// The small boxes of fixed size inside moov.
#pragma once

#include <cstdint>

#include "container/writer_3gp_RE/box_builder.h"
#include "container/writer_3gp_RE/sample_entries.h"

namespace nuvorel::container {

/// Holds any one of them.
inline constexpr uint32_t kLargestHeaderBox = 108;

/// What they say of a track.
struct TrackSummary {
    bool isVideo = false;
    uint32_t timeScale = 0;
    uint32_t duration = 0;  ///< In that time scale.
    PictureSize size{};
    uint32_t rotation = 0;
};

/// mvhd, which takes its duration from `track`.
void buildMovieHeader(BoxBuilder& out, const TrackSummary& track);
/// tkhd
void buildTrackHeader(BoxBuilder& out, const TrackSummary& track);
/// mdhd
void buildMediaHeader(BoxBuilder& out, const TrackSummary& track);
/// hdlr
void buildHandler(BoxBuilder& out, const TrackSummary& track);
/// vmhd or smhd
void buildMediaKindHeader(BoxBuilder& out, const TrackSummary& track);
/// dinf
void buildDataInformation(BoxBuilder& out);
/// udta
void buildUserData(BoxBuilder& out);

}  // namespace nuvorel::container
