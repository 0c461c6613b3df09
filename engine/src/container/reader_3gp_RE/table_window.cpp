/*
 * Opens a sample table where it lies in the file and loads up to 100 entries at a time: open()
 * checks the stored count and notes where the entries begin, and at() calls read_file_buf() for an
 * index outside the window.
 */
#include "container/reader_3gp_RE/table_window.h"

#include "container/failure.h"

namespace nuvorel::container {

bool TableWindow::open(InputFile& file, TableKind kind, Box box) {
    const TableFormat& format = kTableFormats[kind];
    const auto count = box.word(file, format.headerBytes - 4);
    // Dividing the room by the entry size cannot overflow, as multiplying a huge stored count
    // could.
    if (!count || *count > (box.size - format.headerBytes) / format.entryBytes) return false;
    file_ = &file;
    bodyPosition_ = box.position + format.headerBytes;
    entryBytes_ = format.entryBytes;
    count_ = *count;
    return true;
}

bool TableWindow::read_file_buf(uint64_t first) {
    if (first >= count_) return fail("reader_3gp_RE: No more data available in file to be read to buffers\n");
    const auto count = static_cast<uint32_t>(std::min<uint64_t>(kWindowEntries, count_ - first));
    uint8_t stored[kWindowEntries * kTableFormats[kStsc].entryBytes];
    if (!file_->read(bodyPosition_ + first * entryBytes_, {stored, count * entryBytes_})) {
        // first_, held_ and entries_ still describe the previous window here.
        readFailed_ = true;
        return fail("reader_3gp_RE: populating buffer from file failed\n");
    }

    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = stored + i * entryBytes_;
        entries_[i] = {read_4_bytes_buf(entry), entryBytes_ > 4 ? read_4_bytes_buf(entry + 4) : 0};
    }
    first_ = first;
    held_ = count;
    return true;
}

}  // namespace nuvorel::container
