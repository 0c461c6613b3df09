#pragma once

#include <array>
#include <cstdint>

#include "container/reader_3gp_RE/box_walk.h"

namespace nuvorel::container {

/// How many entries of a table, and how many frames of a track, are in memory at a time.
inline constexpr uint32_t kWindowEntries = 100;

/// A sample table that stays in the file, seen through a window that moves to wherever it is asked.
class TableWindow {
public:
    /// The first two words of an entry; the sample description index of stsc is of no use to us.
    using Entry = std::array<uint32_t, 2>;

    /// `file` must outlive the window. @return false when there is no such box, or its entries do not fit it.
    bool open(InputFile& file, TableKind kind, Box box);

    uint32_t count() const { return count_; }
    /// Whether the file has ever failed to deliver a window.
    bool readFailed() const { return readFailed_; }

    /// @return the entry, which lasts until the next call; null behind the last one and when the file fails.
    const Entry* at(uint64_t index) {
        if (index - first_ >= held_ && !read_file_buf(index)) return nullptr;
        return &entries_[index - first_];
    }

private:
    bool read_file_buf(uint64_t first);

    InputFile* file_ = nullptr;
    uint64_t bodyPosition_ = 0;
    uint32_t entryBytes_ = 0;
    uint32_t count_ = 0;
    uint64_t first_ = 0;
    uint32_t held_ = 0;
    bool readFailed_ = false;
    std::array<Entry, kWindowEntries> entries_{};
};

}  // namespace nuvorel::container
