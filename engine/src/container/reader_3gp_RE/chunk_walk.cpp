/*
 * Turns the runs of stsc and the offsets of stco into a file position for one sample after
 * another. Within a chunk, place adds up the sizes; when the chunk is used up it calls
 * enterNextChunk, which turns to enterNextEntry once the stsc entry is exhausted. restartNear sets
 * up the same state for a jump, and open has to come before both.
 */
#include "container/reader_3gp_RE/chunk_walk.h"

#include "container/failure.h"

namespace nuvorel::container {

bool ChunkWalk::open(InputFile& file, const TrackBoxes& boxes) {
    return stsc_.open(file, kStsc, boxes.tables[kStsc]) && stco_.open(file, kStco, boxes.tables[kStco]);
}

/// Passes whatever chunks of the current entry are left.
bool ChunkWalk::enterNextEntry() {
    const TableWindow::Entry* entry = stsc_.at(state_.nextEntry);
    if (entry == nullptr) return false;
    const auto [firstChunk, samplesPerChunk] = *entry;

    // Chunks are numbered from 1, and an entry reaches up to the first chunk of the next one:
    // first chunks 1 and 4 make three chunks. The last entry reaches to the end of stco.
    uint32_t endChunk = stco_.count() + 1;
    if (++state_.nextEntry < stsc_.count()) {
        const TableWindow::Entry* following = stsc_.at(state_.nextEntry);
        if (following == nullptr) return false;
        endChunk = following->front();
    }
    if (endChunk < firstChunk) return false;

    state_.nextChunk += std::exchange(state_.chunksLeft, endChunk - firstChunk);
    state_.samplesPerChunk = samplesPerChunk;
    return true;
}

bool ChunkWalk::enterNextChunk() {
    while (state_.chunksLeft == 0 || state_.samplesPerChunk == 0) {
        if (!enterNextEntry()) return false;
    }
    const TableWindow::Entry* offset = stco_.at(state_.nextChunk);
    if (offset == nullptr) return false;
    state_.position = offset->front();
    state_.zeroOffset = state_.position == 0;
    if (state_.zeroOffset) {
        return fail("reader_3gp: g_vid_stco_tbl  entry %d has some error \n", static_cast<int>(state_.nextChunk));
    }
    ++state_.nextChunk;
    --state_.chunksLeft;
    state_.samplesLeft = state_.samplesPerChunk;
    return true;
}

std::optional<uint32_t> ChunkWalk::restartNear(uint32_t index) {
    state_ = {};
    while (enterNextEntry()) {
        const uint64_t samplesInEntry = uint64_t{state_.chunksLeft} * state_.samplesPerChunk;
        // An entry without samples fails this test, so the division cannot be by zero. With 3
        // chunks of 4 samples followed by chunks of 2, index 17 becomes 5, passes 2 chunks and
        // answers 1. samplesLeft stays 0, so that the next place begins the chunk.
        if (index < samplesInEntry) {
            const uint32_t wholeChunks = index / state_.samplesPerChunk;
            state_.nextChunk += wholeChunks;
            state_.chunksLeft -= wholeChunks;
            return index % state_.samplesPerChunk;
        }
        index -= samplesInEntry;
    }
    return std::nullopt;
}

std::optional<uint64_t> ChunkWalk::place(uint32_t size) {
    if (state_.samplesLeft == 0 && !enterNextChunk()) return std::nullopt;
    --state_.samplesLeft;
    return std::exchange(state_.position, state_.position + size);
}

}  // namespace nuvorel::container
