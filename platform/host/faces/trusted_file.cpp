#include "trusted_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <memory>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

namespace nuvorel::host {
namespace {

/// @return the bytes of the regular file at `path`; none when it is anything else or cannot be read whole. A folder,
/// a pipe or a device is refused before a byte is read: a stream fails on a folder by throwing, which this library,
/// built without exceptions, cannot catch, and opening a pipe would wait for its writer.
std::optional<std::vector<char>> regularFileBytes(const std::string& path) {
    struct Descriptor {
        int value;
        ~Descriptor() {
            if (value >= 0) close(value);
        }
    };
    const Descriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat status {};
    if (file.value < 0 || fstat(file.value, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    std::vector<char> bytes(static_cast<size_t>(status.st_size));
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t read = TEMP_FAILURE_RETRY(::read(file.value, bytes.data() + done, bytes.size() - done));
        if (read <= 0) return std::nullopt;
        done += static_cast<size_t>(read);
    }
    return bytes;
}

std::string sha256Of(const std::vector<char>& bytes) {
    struct Free {
        void operator()(AVSHA* context) const { av_free(context); }
    };
    const std::unique_ptr<AVSHA, Free> context(av_sha_alloc());
    uint8_t digest[32];
    if (!context || av_sha_init(context.get(), 256) != 0) return {};
    av_sha_update(context.get(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    av_sha_final(context.get(), digest);
    std::string text;
    for (const uint8_t byte : digest) {
        constexpr char kDigits[] = "0123456789abcdef";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

}  // namespace

std::optional<std::vector<char>> trustedFileBytes(const std::string& path, std::string_view digest) {
    std::optional<std::vector<char>> bytes = regularFileBytes(path);
    if (!bytes || bytes->empty() || sha256Of(*bytes) != digest) return std::nullopt;
    return bytes;
}

}  // namespace nuvorel::host
