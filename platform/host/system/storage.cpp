#include "nuvorel/platform/storage.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "nuvorel/host/storage.h"

namespace nuvorel {
namespace {

namespace fs = std::filesystem;

constexpr std::array<std::string_view, 3> kDevicePaths = {"/mnt/sdcard", "/data/data/com.zet.android.app.wy",
                                                          "/dev/video2"};

/// The folders that a device has before the application first runs.
constexpr std::array kStandingFolders = {"/mnt/sdcard", "/data/data/com.zet.android.app.wy/files", "/dev"};

class StorageRoot {
public:
    StorageRoot() {
        std::error_code ignored;
        if (const char* chosen = std::getenv("NUVOREL_STORAGE_ROOT"); chosen != nullptr && chosen[0] != '\0') {
            path_ = fs::absolute(chosen, ignored);
        } else if (std::string name = fs::temp_directory_path(ignored) / "nuvorel-XXXXXX"; mkdtemp(name.data())) {
            path_ = fs::absolute(name, ignored);
            creator_ = getpid();
        }
        if (path_.empty()) return;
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

bool isDevicePath(std::string_view path) {
    return std::any_of(kDevicePaths.begin(), kDevicePaths.end(), [path](std::string_view prefix) {
        return path.starts_with(prefix) && (path.size() == prefix.size() || path[prefix.size()] == '/');
    });
}

}  // namespace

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
        if (root[0] == '\0') return path;
    }
    const int length = std::snprintf(path.text, sizeof path.text, "%s%s", root, devicePath);
    if (length < 0 || static_cast<size_t>(length) >= sizeof path.text) path.text[0] = '\0';
    return path;
}

}  // namespace nuvorel
