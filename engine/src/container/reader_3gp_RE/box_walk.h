// Where the boxes that the reader needs lie in a file.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "container/file_format.h"
#include "container/reader_3gp_RE/input_file.h"

namespace nuvorel::container {

/// A box that lies inside the file. It tests false when none was found.
struct Box {
    uint64_t position = 0;
    uint32_t size = 0;

    explicit operator bool() const { return size != 0; }

    /// @return the word at `offset` from the box's start, when the box reaches that far.
    std::optional<uint32_t> word(InputFile& file, uint32_t offset) const {
        return uint64_t{offset} + 4 <= size ? file.word(position + offset) : std::nullopt;
    }
};

struct TrackBoxes {
    uint64_t trakPosition = 0;
    Box mdhd;
    Box stsd;
    std::array<Box, kTableKinds> tables;
};

struct FileLayout {
    uint64_t fileSize = 0;
    Box mvhd;
    TrackBoxes video;
    TrackBoxes audio;
};

/// Visits every box once. Nesting is not checked: a box belongs to the trak that began last, and of several tracks of
/// a kind the last one wins. @return nothing when a box is cut, or has a size that 32 bits do not give.
std::optional<FileLayout> search_atoms(int32_t descriptor);

/// Moves the file position forward. @return false, without moving, when `count` is negative or leads out of the file.
bool search_atoms_fwdfseek(int32_t descriptor, uint64_t fileSize, int64_t count);

}  // namespace nuvorel::container
