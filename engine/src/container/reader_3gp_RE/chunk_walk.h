#pragma once

#include <cstdint>
#include <optional>

#include "container/reader_3gp_RE/table_window.h"

namespace nuvorel::container {

/// Goes through stsc and stco, and so finds where each sample lies. Once a call has answered nothing, the tables
/// describe no further sample, and the walk has to be restarted.
class ChunkWalk {
public:
    bool open(InputFile& file, const TrackBoxes& boxes);

    /// Goes to the start of the chunk that holds sample `index`, counted from 0.
    /// @return how many samples precede it in that chunk.
    std::optional<uint32_t> restartNear(uint32_t index);
    /// @return the position of the next sample, which has `size` bytes.
    std::optional<uint64_t> place(uint32_t size);

    /// Whether the walk has met a chunk offset of 0 or a failing file, as opposed to the end of its tables.
    bool damaged() const { return state_.zeroOffset || stsc_.readFailed() || stco_.readFailed(); }

private:
    bool enterNextEntry();
    bool enterNextChunk();

    struct State {
        uint32_t nextEntry = 0;
        uint32_t samplesPerChunk = 0;
        uint32_t chunksLeft = 0;  ///< Those of the entry that have not been begun.
        uint64_t nextChunk = 0;
        uint32_t samplesLeft = 0;  ///< Of the chunk that has.
        uint64_t position = 0;
        bool zeroOffset = false;
    };

    TableWindow stsc_;
    TableWindow stco_;
    State state_;
};

}  // namespace nuvorel::container
