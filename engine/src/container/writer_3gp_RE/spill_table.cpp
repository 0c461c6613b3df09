/*
 * Collects the entries of one sample table in memory and moves them to a temporary file in blocks.
 * A table has to be allocated and its file created before the first append; finish() then writes
 * out the rest and reopens the file, from which the entries are copied into the output.
 */
#include "container/writer_3gp_RE/spill_table.h"

#include <algorithm>
#include <string_view>

#include "container/failure.h"
#include "container/file_io.h"
#include "services/text.h"

namespace nuvorel::container {

SpillTable::SpillTable(TableKind kind, const TemporaryPath& prefix, const char* trackTag) : kind_(kind) {
    std::span<char> rest = path_;
    for (const std::string_view piece : {prefix.data(), "temp_", format().name, trackTag, ".txt"}) {
        if (copyText(rest, piece)) rest = rest.subspan(piece.size());
    }
}

bool SpillTable::allocate() {
    buffer_ = HeapArray<uint8_t>::uninitialized((kBlockEntries + entriesKept()) * format().entryBytes);
    return buffer_ || fail("writer_3gp:MALLOC FAILED for %s\n", format().name);
}

bool SpillTable::createFile() {
    file_ = openForWriting(path_.data());
    return file_ || fail("writer_3gp:%s not opened\n", path_.data());
}

std::span<uint8_t> SpillTable::entries(uint32_t first, uint32_t count) {
    return buffer_.span().subspan(first * format().entryBytes, count * format().entryBytes);
}

// `words` has to fill exactly one entry of the format. There is room for it on entry, because a
// full buffer is spilled at once: stsc at 513 entries, keeping 1, the others at 512, keeping none.
bool SpillTable::append(std::initializer_list<uint32_t> words) {
    uint8_t* field = entries(held_, 1).data();
    for (const uint32_t word : words) {
        write_4_bytes_buf(field, word);
        field += sizeof word;
    }
    ++entryCount_;
    return ++held_ < kBlockEntries + entriesKept() || write_buf_to_files(kBlockEntries);
}

// Needs an entry in the buffer, as `held_ - 1` would wrap at 0.
void SpillTable::incrementNewest(uint32_t word) {
    uint8_t* field = entries(held_ - 1, 1).data() + word * sizeof word;
    write_4_bytes_buf(field, read_4_bytes_buf(field) + 1);
}

bool SpillTable::write_buf_to_files(uint32_t count) {
    const bool written = file_ ? writeAll(file_.get(), entries(0, count)) : fail("writer_3gp: Incorrect File Handle\n");
    // Done even when the write failed, so that the next append still finds room in the buffer.
    held_ -= count;
    const auto kept = entries(count, held_);
    // Moves the kept entries to the front, where the next spill starts. Copying forwards suits the
    // overlap, as the target lies before the source.
    std::copy(kept.begin(), kept.end(), buffer_.begin());
    return written || fail("writer_3gp: emptying bufer to file failed\n");
}

bool SpillTable::closeFile() {
    return file_.close() || fail("writer_3gp: %s Close FAILED \n", path_.data());
}

bool SpillTable::finish() {
    if (!write_buf_to_files(held_) || !closeFile()) return false;
    file_ = Descriptor(rw_wrap_OpenFile(path_.data(), WY_FILE_READ));
    return file_ || fail("writer_3gp: Invalid File handle\n");
}

bool SpillTable::copy_temp_table(OutputFile& out) {
    // The file may be an older, longer one that was written over, so its own size means nothing.
    std::array<uint8_t, 2048> storage;
    // A body of 5000 bytes goes out as 2048, 2048 and 904. Reading moves the file position, so one
    // finish() serves one copy.
    for (uint64_t left = bodyBytes(); left > 0;) {
        const auto block = std::span(storage).first(std::min<uint64_t>(left, storage.size()));
        if (!readAll(file_.get(), block)) return false;
        if (!out.append(block)) return fail("writer_3gp: rw_buff Writing failed\n");
        left -= block.size();
    }
    return true;
}

bool SpillTable::closeAndRemoveFile() {
    // Kept for the end, so that a failed close does not prevent the removal.
    const bool closed = closeFile();
    return (rw_wrap_RemoveFile(path_.data()) || fail("writer_3gp: %s removing failed\n", path_.data())) && closed;
}

}  // namespace nuvorel::container
