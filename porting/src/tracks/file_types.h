// What a file's name says about it.
#pragma once

#include <array>
#include <cstdint>

#include "nuvorel/KrMediaInfo.h"

namespace nuvorel {

/// Each user of getFileType knows its own set of extensions.
enum ExtensionSet : uint8_t {
    kVideoTrackExtensions = 1 << 0,
    kAudioTrackExtensions = 1 << 1,
    kImageTrackExtensions = 1 << 2,
    kThumbnailExtensions = 1 << 3,
};

/// @return kSuccess; kMissingResource for a null argument; kNoUsableStream, with KR_FILE_UNKNOWN, for an extension
/// outside `known`.
uint32_t getFileType(const char* path, ExtensionSet known, krFileType* type);

/// A path that is kept for later.
class StoredPath {
public:
    /// @return false, keeping the old path, when `path` is null or too long: cut short it could name another file.
    [[nodiscard]] bool assign(const char* path);

    const char* c_str() const { return text_.data(); }

private:
    std::array<char, 256> text_{};
};

}  // namespace nuvorel
