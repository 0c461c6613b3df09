// The file helpers under both their names, which differ only in the log they write to.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "nuvorel/VsOsal.h"
#include "nuvorel/platform/storage.h"
#include "nuvorel/wys_util.h"
#include "services/file.h"
#include "services/heap.h"
#include "services/log.h"
#include "services/text.h"

using namespace nuvorel;
using platform::systemPath;

namespace {

constexpr mode_t kFilePermissions = 0664;
// Set in the modes that may create the file.
constexpr int32_t kCreateBit = 1;
// Bounds the memory a copy takes, whatever the size of the file.
constexpr int32_t kCopyChunkBytes = 1'000'000;
constexpr std::string_view kApplicationFolder = "/data/data/com.zet.android.app.wy/files/";

// Makes a single read, so the count may be smaller than the length asked for. End of file and a
// read error both return 0 with a count of 0; the caller cannot tell them apart.
int32_t readOnce(Logger log, int32_t descriptor, void* buffer, int32_t length, int32_t* count) {
    *count = 0;
    // A negative length would turn into a huge unsigned size in read.
    if (length < 0) {
        log("Inside size<0");
        return 0;
    }
    // Repeats the read when a signal interrupts it before any data arrives.
    const ssize_t got = TEMP_FAILURE_RETRY(read(descriptor, buffer, length));
    if (got <= 0) return 0;
    *count = static_cast<int32_t>(got);
    return 1;
}

int32_t closeFile(Logger log, int32_t descriptor) {
    if (close(descriptor) == 0) return 1;
    log("Inside the else part of return from  returning failure");
    return 0;
}

int32_t copyFile(Logger log, const char* sourcePath, const char* destinationPath) {
    Descriptor source(sourcePath, WY_FILE_READ);
    struct stat status {};
    // The comparison must come before the destination is opened and truncated: copying a file onto
    // itself would otherwise empty it.
    if (!source || fstat(source.get(), &status) != 0 || isSameFile(sourcePath, destinationPath)) return 0;

    auto chunk = HeapArray<uint8_t>::uninitialized(kCopyChunkBytes);
    if (!chunk) return 0;
    // Opened only once the buffer exists, so running out of memory leaves an existing destination
    // untouched. A failure after the truncation leaves a partial copy behind.
    Descriptor destination(destinationPath, WY_FILE_READ_WRITE_CREATE);
    if (!destination || ftruncate(destination.get(), 0) != 0) return 0;

    // Copies the size measured at the start: 2,500,000 bytes take chunks of 1,000,000, 1,000,000
    // and 500,000 when the reads are full. A short read just lowers the remainder by less. If the
    // source has shrunk meanwhile, readOnce returns 0 at its end and the copy fails instead of
    // looping forever. An empty source skips the loop and gives an empty destination.
    for (int64_t left = status.st_size; left > 0;) {
        const auto wanted = static_cast<int32_t>(std::min<int64_t>(left, kCopyChunkBytes));
        int32_t got = 0;
        if (!readOnce(log, source.get(), chunk.data(), wanted, &got) ||
            !wy_write(destination.get(), chunk.data(), got)) {
            return 0;
        }
        left -= got;
    }
    // Closed explicitly so that an error reported by close makes the whole copy count as failed.
    return closeFile(log, source.release()) && closeFile(log, destination.release());
}

int32_t removeFile(Logger log, const char* path) {
    const int result = unlink(systemPath(path).c_str());
    if (result != 0) log("return value from remove  file  false  %d", result);
    return result == 0;
}

int32_t renameFile(Logger log, const char* caller, const char* oldPath, const char* newPath) {
    log("%s :  old_path = %s, new_path = %s", caller, oldPath, newPath);
    log("Before Rename");
    // An existing file at the new path is replaced. A move to another file system fails, since
    // rename does not copy data.
    const int result = std::rename(systemPath(oldPath).c_str(), systemPath(newPath).c_str());
    log("After Rename %d", result);
    return result == 0;
}

void getExtension(Logger log, const char* path, char* extension, int32_t size) {
    if (extension == nullptr || size < 1) return;
    // Clears the start of the buffer first, so a null path or one without a dot yields an empty
    // string.
    std::fill_n(extension, std::min(size, 4), '\0');
    // Takes the last dot, so "/x/Take.1.MP4" ends as "mp4" once it is copied without the dot and
    // lowered, given a buffer with room for it.
    const char* dot = path != nullptr ? std::strrchr(path, '.') : nullptr;
    if (dot == nullptr) return;

    log("temp_str is  %s ", dot);
    log("value of i is  %d ", wy_strlen(dot));
    copyText({extension, static_cast<size_t>(size)}, dot + 1);
    std::transform(extension, extension + std::strlen(extension), extension, toLowerAscii);
}

// Returns a pointer into the caller's own string, not a copy, so it lives as long as that string
// does. A path outside the folder, or null, comes back unchanged.
const char* stripApplicationFolder(Logger log, const char* path) {
    if (path == nullptr || !std::string_view(path).starts_with(kApplicationFolder)) return path;
    log("file from data folder");
    return path + kApplicationFolder.size();
}

}  // namespace

// Compares device and inode, since inode numbers are unique only within a device. Links to one
// file therefore count as the same, whatever their names. If either path cannot be examined the
// answer is false, which lets copyFile go on to a destination that does not exist yet.
bool nuvorel::isSameFile(const char* a, const char* b) {
    struct stat first {};
    struct stat second {};
    return stat(systemPath(a).c_str(), &first) == 0 && stat(systemPath(b).c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

int32_t wy_open_file(const char* path, int32_t mode) {
    if (mode < WY_FILE_READ || mode > WY_FILE_READ_WRITE_CREATE) return -1;
    constexpr int kAccess[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // Modes go in pairs counted from WY_FILE_READ: offsets 0 and 1 read, 2 and 3 write, 4 and 5 do
    // both. The low bit of the mode itself adds creation. O_CLOEXEC keeps the descriptor from
    // passing to programs started with exec.
    const int flags = kAccess[(mode - WY_FILE_READ) / 2] | ((mode & kCreateBit) != 0 ? O_CREAT : 0) | O_CLOEXEC;
    const int descriptor = open(systemPath(path).c_str(), flags, kFilePermissions);

    // Other applications, the gallery among them, must be able to read what we write, whatever the umask.
    struct stat status {};
    // With a umask of 077, open would create the file as 0600; fchmod then sets 0664. This also
    // applies to files that existed before. Devices and pipes are left alone, and a failed fchmod
    // does not fail the open.
    if (descriptor >= 0 && mode != WY_FILE_READ && fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)) {
        fchmod(descriptor, kFilePermissions);
    }
    return descriptor;
}

int32_t wy_create_file(const char* path, int32_t mode) {
    return wy_open_file(path, mode | kCreateBit);
}

// A short write counts as failure although part of the data has been written and the file position
// has moved.
int32_t wy_write(int32_t descriptor, const void* buffer, int32_t length) {
    return length >= 0 && TEMP_FAILURE_RETRY(write(descriptor, buffer, length)) == length;
}

int32_t wy_lseek(int32_t descriptor, int64_t offset, int32_t whence) {
    const bool known = whence == SEEK_SET || whence == SEEK_CUR || whence == SEEK_END;
    // Only success is reported, not the new position; wy_tell gives that.
    if (known && lseek(descriptor, offset, whence) >= 0) return 1;
    std::printf("\n#################lseek Returned FALSE##################3");
    return 0;
}

int64_t wy_tell(int32_t descriptor) {
    // A seek by 0 from the current place moves nothing and returns the position, or -1 on failure.
    return lseek(descriptor, 0, SEEK_CUR);
}

int32_t wy_get_file_properties(const char* path, uint32_t* size) {
    const Descriptor file(path, WY_FILE_READ);
    struct stat status {};
    if (!file || fstat(file.get(), &status) != 0) return 0;
    // Keeps the low 32 bits, so the result is exact below 4 GiB. A caller that only wants to know
    // whether the file opens may pass null.
    if (size != nullptr) *size = static_cast<uint32_t>(status.st_size);
    return 1;
}

uint32_t WYS_GetFileStat(const char* path) {
    // Stays 0 when the file cannot be opened, so that case looks the same as an empty file.
    uint32_t size = 0;
    wy_get_file_properties(path, &size);
    return size;
}

// clang-format off
int32_t wy_read(int32_t descriptor, void* buffer, int32_t length, int32_t* count) {
    return readOnce(printf_wy, descriptor, buffer, length, count);
}
int32_t vs_read(int32_t descriptor, void* buffer, int32_t length, int32_t* count) {
    return readOnce(printf_vs, descriptor, buffer, length, count);
}

int32_t wy_close_file(int32_t descriptor) { return closeFile(printf_wy, descriptor); }
int32_t vs_close_file(int32_t descriptor) { return closeFile(printf_vs, descriptor); }

int32_t wy_file_copy(const char* source, const char* destination) { return copyFile(printf_wy, source, destination); }
int32_t vs_file_copy(const char* source, const char* destination) { return copyFile(printf_vs, source, destination); }

int32_t wy_remove_file(const char* path) { return removeFile(printf_wy, path); }
int32_t vs_removs_file(const char* path) { return removeFile(printf_vs, path); }

int32_t wy_rename_file(const char* oldPath, const char* newPath) {
    return renameFile(printf_wy, "wy_rename_file", oldPath, newPath);
}
int32_t vs_rename_file(const char* oldPath, const char* newPath) {
    return renameFile(printf_vs, "vs_rename_file", oldPath, newPath);
}

void wy_getfile_ext(const char* path, char* extension, int32_t size) { getExtension(printf_wy, path, extension, size); }
void vs_getfile_ext(const char* path, char* extension, int32_t size) { getExtension(printf_vs, path, extension, size); }

const char* wy_findFileName(const char* path) { return stripApplicationFolder(printf_wy, path); }
const char* vs_findFileName(const char* path) { return stripApplicationFolder(printf_vs, path); }
// clang-format on
