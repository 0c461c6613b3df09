// Fixture files. They lie below the process's private storage root, which goes away with the process.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace nuvorel::test {

using Bytes = std::vector<uint8_t>;

/// @return a path for `name` in a folder of the running test's own.
std::string scratchPath(const std::string& name);

/// These take device paths too. A file that cannot be read or written fails the test.
Bytes readFile(const std::string& path);
void writeFile(const std::string& path, std::span<const uint8_t> bytes);
bool fileExists(const std::string& path);

/// Writes `bytes` to scratchPath(name). @return that path.
std::string scratchFile(const std::string& name, std::span<const uint8_t> bytes);

/// The same bytes for the same seed, on every machine.
Bytes randomBytes(size_t count, uint32_t seed = 1);

/// Copies the memory of one array into an array of another element type.
template <class To, class Range>
std::vector<To> reinterpret(const Range& from) {
    std::vector<To> to(from.size() * sizeof(from[0]) / sizeof(To));
    if (!to.empty()) std::memcpy(to.data(), from.data(), to.size() * sizeof(To));
    return to;
}

size_t openDescriptorCount();
size_t threadCount();

/// A full disk: while it lives, no file of this process can be written beyond `bytes`.
class FileSizeLimit {
public:
    explicit FileSizeLimit(uint64_t bytes);
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit();

private:
    rlimit previous_{};
};

}  // namespace nuvorel::test
