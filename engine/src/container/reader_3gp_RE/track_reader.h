#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "container/reader_3gp_RE/chunk_walk.h"
#include "container/reader_3gp_RE/table_window.h"

namespace nuvorel::container {

/// An estimate needs the sizes and durations of the frames, but not their places.
enum class Purpose { kReading, kEstimating };

struct Frame {
    uint64_t position;  ///< 0 when estimating.
    uint32_t size;
    uint32_t duration;
};

/// Where a sample stands in stts.
struct RunPosition {
    uint32_t run = 0;
    uint32_t indexInRun = 0;
};

/// The frames of one track, audio or video, in decode order. They are worked out a window at a time.
class TrackReader {
public:
    /// Checks the tables against their boxes and goes to the first frame. `file` must outlive the track.
    bool open(InputFile& file, const TrackBoxes& boxes, Purpose purpose);

    /// What stsz counts, and where reading ends.
    uint32_t sampleCount() const { return sampleCount_; }
    /// What the caller is told: the same, but what stts counts when all samples have one size.
    uint32_t frameCount() const { return frameCount_; }
    bool hasConstantSize() const { return constantSize_ != 0; }
    /// The entries of stts, each a number of samples and their duration.
    TableWindow& runs() { return stts_; }

    /// Goes to frame `index`, counted from 0, which stands at `run`.
    /// @return false when the tables are damaged there. Tables that merely end early show in current().
    bool moveTo(uint32_t index, RunPosition run);
    bool rewind() { return moveTo(0, {}); }

    bool atEnd() const { return nextFrame_ >= sampleCount_; }
    /// @return the frame that is next; null at the end, and when the tables do not describe it.
    const Frame* current();
    /// Only after current() has answered a frame.
    void advance() {
        ++nextFrame_;
        ++windowIndex_;
    }

private:
    bool init_stsz_hdr(InputFile& file, Box stsz);
    bool find_valid_frames();
    std::optional<uint32_t> sizeOf(uint32_t index);
    std::optional<uint32_t> nextDuration();
    bool walkChunksTo(uint32_t index);
    bool describe(uint32_t index, Frame& frame);
    void fillWindow();

    TableWindow stts_;
    TableWindow stsz_;
    std::optional<ChunkWalk> chunks_;
    uint32_t constantSize_ = 0;
    uint32_t sampleCount_ = 0;
    uint32_t frameCount_ = 0;

    uint32_t nextFrame_ = 0;
    std::array<Frame, kWindowEntries> window_{};
    uint32_t windowIndex_ = 0;
    uint32_t windowSize_ = 0;
    RunPosition run_;         ///< Of the frame that follows the window.
    bool described_ = false;  ///< Cleared for good, until the next move, by the first frame that the tables leave out.
};

}  // namespace nuvorel::container
