// How the length of a summary is shared out among its videos and stills.
#pragma once

#include <cstdint>
#include <span>

#include "summary/dialect.h"

namespace nuvorel {

/// A video gets one chunk for each so many milliseconds of its share.
inline constexpr uint32_t kChunkLength = 5000;

/// One video or still.
struct Share {
    uint32_t length;          ///< What it has to give.
    uint32_t duration = 0;    ///< What it gives; 0 leaves it out.
    uint32_t chunkCount = 0;  ///< Videos only.
    bool settled = false;     ///< Its duration is final.
};

/// A time, divided between the videos and the stills. Signed, because the rules pass through negative values.
struct TimeSplit {
    int64_t videos;
    int64_t images;
};

/// @return the length to propose for a summary of so much material.
uint32_t optimalLength(Logger log, uint32_t total);

/// Divides `duration` in the ratio of `weights`, which are not both 0 and fit 32 bits.
TimeSplit splitInProportion(uint32_t duration, TimeSplit weights);

/// A side that would get less than a second leaves it to the other, if that has room. The videos have `videoTotal`.
TimeSplit dropSlivers(TimeSplit split, int64_t videoTotal);

void logSplit(Logger log, TimeSplit inputs, TimeSplit split, uint32_t duration);

/// Shares `total` out equally, or among some of the videos when it is too little for all, and counts their chunks.
void shareAmongVideos(const Dialect& dialect, std::span<Share> videos, uint32_t total);

/// Gives every still `total` / `claimants`, or a second each to some of them when that is too little. `claimants` is
/// 1 to the number of stills. @return how many got a share.
uint32_t shareAmongImages(Logger log, std::span<Share> images, uint32_t total, uint32_t claimants);

/// Cuts the shares that are not settled down to their lengths, and hands the excess and `spare` to those with room.
void redistribute(std::span<Share> shares, uint64_t spare);

/// Lowers the chunk counts towards a summary of 64 pieces; each video keeps one. @return whether there were more.
bool limitPieces(Logger log, std::span<Share> videos, uint32_t imageCount);

}  // namespace nuvorel
