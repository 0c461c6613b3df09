// Owners of open files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>

#include "nuvorel/platform/storage.h"
#include "nuvorel/wys_util.h"

namespace nuvorel {

/// Owns a file descriptor. It tests false while it holds none.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int32_t descriptor) : descriptor_(descriptor) {}
    Descriptor(const char* path, WyFileMode mode) : descriptor_(wy_open_file(path, mode)) {}
    Descriptor(Descriptor&& other) noexcept : descriptor_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        const Descriptor previous(std::exchange(descriptor_, other.release()));
        return *this;
    }
    ~Descriptor() { close(); }

    explicit operator bool() const { return descriptor_ >= 0; }
    int32_t get() const { return descriptor_; }
    [[nodiscard]] int32_t release() { return std::exchange(descriptor_, -1); }

    /// @return false when a descriptor was held and closing it failed, which can mean that written data was lost.
    bool close() { return descriptor_ < 0 || wy_close_file(release()) != 0; }

private:
    int32_t descriptor_ = -1;
};

struct StreamCloser {
    void operator()(FILE* stream) const { std::fclose(stream); }
};

/// Owns a stdio stream.
using Stream = std::unique_ptr<FILE, StreamCloser>;

/// fopen for a device path.
inline Stream openStream(const char* path, const char* mode) {
    return Stream(std::fopen(platform::systemPath(path).c_str(), mode));
}

/// @return whether both device paths name one existing file, through whatever links.
bool isSameFile(const char* a, const char* b);

}  // namespace nuvorel
