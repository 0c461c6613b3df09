/*
 * Writes the output file strictly at its end, with a 32-bit count of its own for the length, and
 * goes back only to fill in box sizes.
 */
#include "container/writer_3gp_RE/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include "container/failure.h"
#include "container/file_io.h"

namespace nuvorel::container {
namespace {

/// No helper of the porting layer truncates. A device has no contents to drop.
bool empty(int32_t descriptor) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) return false;
    return !S_ISREG(status.st_mode) || status.st_size == 0 || ftruncate(descriptor, 0) == 0;
}

}  // namespace

Descriptor openForWriting(const char* path) {
    // Tries an existing file first and creates one only if that fails. The contents are left
    // alone; OutputFile::open empties the file itself.
    const int32_t existing = rw_wrap_OpenFile(path, WY_FILE_WRITE);
    return Descriptor(existing != RW_INVALID_FH ? existing : rw_wrap_CreateFile(path, WY_FILE_WRITE));
}

bool OutputFile::open(const char* path) {
    size_ = 0;
    descriptor_ = openForWriting(path);
    return descriptor_ && empty(descriptor_.get());
}

bool OutputFile::append(std::span<const uint8_t> bytes) {
    if (!descriptor_) return fail("writer_3gp:File not opened properly\n");
    // Subtracting avoids an overflow: at a size of 4294967290 only 5 more bytes fit, so 10 are
    // refused. A failed write leaves the count unchanged.
    if (bytes.size() > kLargestSize - size_ || !writeAll(descriptor_.get(), bytes)) return false;
    size_ += bytes.size();
    return true;
}

bool OutputFile::patchBoxSize(uint32_t start, uint32_t end) {
    uint8_t field[4];
    write_4_bytes_buf(field, end - start);
    return rw_wrap_SeekFile(descriptor_.get(), SEEK_SET, start) && writeAll(descriptor_.get(), field);
}

}  // namespace nuvorel::container
