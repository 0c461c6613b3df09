// The two look-up tables behind the seeks, which are all of the reader that grows with the file.
#pragma once

#include <cstdint>

#include "container/reader_3gp_RE/track_reader.h"
#include "services/heap.h"

namespace nuvorel::container {

/// The video samples at which a seek may land.
class SyncTable {
public:
    struct Point {
        uint32_t sample = 1;  ///< Counted from 1.
        uint32_t time = 0;    ///< In the track's time scale.
        RunPosition run;
    };

    /// Lists the samples of `stss`; without that box, one for about every second of the track's `milliseconds`.
    bool init_video_stss(InputFile& file, Box stss, TrackReader& track, uint32_t milliseconds);

    /// Whether the points are mere guesses, which need not be intra pictures.
    bool isSynthesised() const { return synthesised_; }

    /// @return the point at `time`. Failing that, with `previous` the one before; without it the one after, or the
    /// first when none follows. The first sample when the table is empty.
    Point choose(uint32_t time, bool previous) const;

private:
    HeapVector<Point> points_;
    bool synthesised_ = false;
};

/// The number of the first sample of every audio stts run.
class RunIndex {
public:
    bool init_audio_stts_index(TableWindow& runs);

    /// `index` is counted from 0.
    RunPosition locate(uint32_t index) const;

private:
    HeapArray<uint32_t> firstSamples_;  ///< Counted from 1, with one more for the end of the last run.
};

}  // namespace nuvorel::container
