#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>

#include "container/file_format.h"
#include "container/writer_3gp_RE/output_file.h"
#include "nuvorel/rw_types.h"
#include "services/file.h"
#include "services/heap.h"

namespace nuvorel::container {

/// Holds the longest directory with a separator, a tick count and the name of a table file.
using TemporaryPath = std::array<char, kRwPathBytes + 20>;

/// One sample table while it grows: the newest entries in a buffer of fixed size, the others in a temporary file, all
/// in the byte order of the box.
class SpillTable {
public:
    /// The file is named `prefix`, "temp_", the table's name, `trackTag` and ".txt".
    SpillTable(TableKind kind, const TemporaryPath& prefix, const char* trackTag);

    bool allocate();
    bool createFile();

    const TableFormat& format() const { return kTableFormats[kind_]; }
    uint32_t entryCount() const { return entryCount_; }
    uint64_t bodyBytes() const { return uint64_t{entryCount_} * format().entryBytes; }

    /// @return false when the buffer was full and could not be spilled; its entries are then lost.
    bool append(std::initializer_list<uint32_t> words);
    /// Whether the newest entry can still be changed. That of stsc always can.
    bool holdsNewest() const { return held_ > 0; }
    /// Adds 1 to a word of that entry.
    void incrementNewest(uint32_t word);

    /// Spills what is left and turns the file round for reading.
    bool finish();
    /// Appends all entries to `out`, after finish().
    bool copy_temp_table(OutputFile& out);
    /// Tries both, whatever the state of the table.
    bool closeAndRemoveFile();

private:
    static constexpr uint32_t kBlockEntries = 512;

    /// A chunk may still grow after its stsc entry was made.
    uint32_t entriesKept() const { return kind_ == kStsc ? 1 : 0; }
    std::span<uint8_t> entries(uint32_t first, uint32_t count);
    bool write_buf_to_files(uint32_t count);
    bool closeFile();

    TableKind kind_;
    TemporaryPath path_{};
    Descriptor file_;
    HeapArray<uint8_t> buffer_;
    uint32_t held_ = 0;
    uint32_t entryCount_ = 0;
};

}  // namespace nuvorel::container
