/*
 * Maps device paths to host paths. Those at or below kDevicePaths go under the storage root, those
 * of the system folder under the firmware root, and others pass unchanged. Both roots are worked
 * out on first use and then stay fixed for the process.
 */
#include "nuvorel/platform/storage.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "nuvorel/host/storage.h"
#include "system/firmware.h"

namespace nuvorel {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kDevicePaths = {"/mnt/sdcard", "/data/data/com.zet.android.app.wy",
                                                          "/dev/video2"};

constexpr const char* kSystemFolder = "/system";

/// The folders that a device has before the application first runs.
constexpr std::array kStandingFolders = {"/mnt/sdcard", "/data/data/com.zet.android.app.wy/files", "/dev"};

class StorageRoot {
public:
    StorageRoot() {
        std::error_code ignored;
        if (const char* chosen = std::getenv("NUVOREL_STORAGE_ROOT"); chosen != nullptr && chosen[0] != '\0') {
            // creator_ stays 0 here, which no process has as its own id, so a chosen folder is not
            // deleted at exit.
            path_ = fs::absolute(chosen, ignored);
        } else if (std::string name = fs::temp_directory_path(ignored) / "nuvorel-XXXXXX"; mkdtemp(name.data())) {
            path_ = fs::absolute(name, ignored);
            creator_ = getpid();
        }
        if (path_.empty()) return;
        // Joined as strings, because the folders begin with a slash and the path operator `/`
        // would drop the root: "/tmp/r" and "/dev" give "/tmp/r/dev".
        for (const char* folder : kStandingFolders) fs::create_directories(path_ + folder, ignored);
    }

    ~StorageRoot() {
        std::error_code ignored;
        if (creator_ == getpid()) fs::remove_all(path_, ignored);  // a forked child leaves it to its parent
    }

    const std::string& path() const { return path_; }

private:
    std::string path_;
    pid_t creator_ = 0;
};

// The character after the folder must be a slash, so "/system/lib" is below "/system" but
// "/systemd" is not.
bool isBelow(std::string_view path, std::string_view folder) {
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

bool isDevicePath(std::string_view path) {
    return std::any_of(kDevicePaths.begin(), kDevicePaths.end(),
                       [path](std::string_view folder) { return isBelow(path, folder); });
}

/// A device starts every process with its system folder named in the environment.
__attribute__((constructor)) void announceSystemFolder() {
    setenv("ANDROID_ROOT", kSystemFolder, /*overwrite=*/0);
}

}  // namespace

const std::string& host::firmwareRoot() {
    static const std::string root = [] {
        Dl_info library{};
        // The string constant lies inside this library, so its address finds the library's file:
        // "/opt/lib/a.so" gives "/opt/lib/nuvorel".
        if (dladdr(kSystemFolder, &library) == 0) return std::string();
        std::error_code ignored;
        return (fs::absolute(library.dli_fname, ignored).parent_path() / "nuvorel").string();
    }();
    return root;
}

const std::string& host::storageRoot() {
    static const StorageRoot root;
    return root.path();
}

platform::SystemPath platform::systemPath(const char* devicePath) {
    SystemPath path;
    path.text[0] = '\0';
    if (devicePath == nullptr) return path;

    const char* root = "";
    if (isDevicePath(devicePath)) {
        root = host::storageRoot().c_str();
        // Without a storage root the result is empty, so that the bare device path never reaches
        // the host's own "/dev/video2".
        if (root[0] == '\0') return path;
    } else if (isBelow(devicePath, kSystemFolder)) {
        root = host::firmwareRoot().c_str();
    }
    const int length = std::snprintf(path.text, sizeof path.text, "%s%s", root, devicePath);
    // A length equal to the buffer's size already means a cut, as the terminator needs a byte. A
    // cut path could name another file, so it becomes empty.
    if (length < 0 || static_cast<size_t>(length) >= sizeof path.text) path.text[0] = '\0';
    return path;
}

}  // namespace nuvorel
