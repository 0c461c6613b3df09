// The directory helpers under both their names, which differ only in what they log.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "nuvorel/VsOsal.h"
#include "nuvorel/platform/storage.h"
#include "nuvorel/wys_util.h"
#include "services/log.h"

using nuvorel::Logger;
using nuvorel::platform::systemPath;

namespace {

// The process's umask still takes bits away from this.
constexpr mode_t kDirectoryPermissions = 0777;

/// `mark` tells the callers' log lines apart.
int32_t createDirectory(Logger log, const char* mark, const char* path) {
    // mkdir also fails when the path already exists, so an existing directory gives 0 here.
    const bool made = mkdir(systemPath(path).c_str(), kDirectoryPermissions) == 0;
    log("mk Dir %s%s", made ? "OK" : "failed", mark);
    return made;
}

/// Removes the files and the empty directories in a directory. @return false when it cannot be opened.
bool removeEntries(const char* path) {
    // A null result covers a missing path as well as one that is not a directory.
    DIR* directory = opendir(systemPath(path).c_str());
    if (directory == nullptr) return false;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        // A plain unlink refuses directories, so a failure is retried as a directory removal. That
        // in turn refuses a directory with contents; such an entry stays behind, and the rmdir in
        // removeDirectory then fails.
        if (unlinkat(dirfd(directory), entry->d_name, 0) != 0) unlinkat(dirfd(directory), entry->d_name, AT_REMOVEDIR);
    }
    closedir(directory);
    return true;
}

int32_t removeDirectory(Logger log, const char* path) {
    // The entries go first because rmdir accepts only an empty directory. When it fails, the
    // entries already removed are not restored.
    if (removeEntries(path) && rmdir(systemPath(path).c_str()) == 0) return 1;
    log("rm Dir failed");
    return 0;
}

// Starts afresh: a directory already at the path loses its files and is made again. If it cannot
// be removed completely, the mkdir that follows finds it still there and the result is 0.
int32_t createEmptyDirectory(Logger log, const char* mark, const char* path) {
    struct stat status {};
    // Anything other than a directory is left in place, so a regular file at the path makes the
    // creation fail instead of being deleted.
    if (stat(systemPath(path).c_str(), &status) == 0 && S_ISDIR(status.st_mode)) removeDirectory(log, path);
    return createDirectory(log, mark, path);
}

// The caller owns the stream it gets and must hand it to wy_close_dir or vs_close_dir. Null means
// that the directory could not be opened.
DIR* openDirectory(Logger log, const char* caller, const char* path) {
    log("inside %s to open file in path is %s", caller, path);
    DIR* directory = opendir(systemPath(path).c_str());
    log("inside %s success with ret_ptr is %p ", caller, static_cast<void*>(directory));
    if (directory != nullptr) {
        log("inside %s success with handle is %p ", caller, static_cast<void*>(directory));
    } else {
        log(" inside   %s  Dir failed", caller);
    }
    return directory;
}

int32_t closeDirectory(Logger log, DIR* directory) {
    // The address is kept as a number because the pointer must not be used once closedir has
    // released the stream, yet it is logged again afterwards.
    const auto handle = reinterpret_cast<uintptr_t>(directory);
    log("Before close Dir  and handle is %#zx", handle);
    // The null test comes first so that closedir never sees a null stream; null is reported as a
    // failure, 0.
    const bool closed = directory != nullptr && closedir(directory) == 0;
    log("After close Dir  and handle is %#zx", handle);
    log("close Dir %s", closed ? "OK" : "failed");
    return closed;
}

}  // namespace

int32_t RW_CREATE_DIR(const char* path) {
    printf_wy("Inside wy_create_mmdir is getting called RW_CREATE_DIR is %s ", path);
    return createEmptyDirectory(printf_wy, "23", path);
}

int32_t VS_RW_CREATE_DIR(const char* path) {
    printf_vs("Inside vs_create_mmdir is getting called VS_RW_CREATE_DIR is %s ", path);
    return createEmptyDirectory(printf_vs, "23", path);
}

int32_t wy_Create_MMDir(const char* path) {
    printf_wy("Inside wy_create_mmdir is getting called  wy_Create_MMDir is %s ", path);
    return createEmptyDirectory(printf_wy, "1", path);
}

int32_t vs_Create_MMDir(const char* path) {
    printf_vs("Inside vs_create_mmdir is getting called  vs_Create_MMDir is %s ", path);
    return createEmptyDirectory(printf_vs, "1", path);
}

// clang-format off
int32_t wy_create_dir(const char* path) { return createDirectory(printf_wy, "", path); }
// Leaves the contents of an existing directory alone and returns 0 for it, unlike vs_Create_MMDir,
// which empties it first.
int32_t vs_create_dir(const char* path) { return createDirectory(printf_vs, "", path); }

int32_t wy_remove_dir(const char* path) { return removeDirectory(printf_wy, path); }
int32_t vs_removs_dir(const char* path) { return removeDirectory(printf_vs, path); }

DIR* wy_open_dir(const char* path) { return openDirectory(printf_wy, "wy_open_dir", path); }
DIR* vs_open_dir(const char* path) { return openDirectory(printf_vs, "vs_open_dir", path); }

int32_t wy_close_dir(DIR* directory) { return closeDirectory(printf_wy, directory); }
int32_t vs_close_dir(DIR* directory) { return closeDirectory(printf_vs, directory); }
// clang-format on
