#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "container/file_io.h"
#include "services/file.h"

namespace nuvorel::container {

/// The one way into the file being read: a read is complete, or it fails.
class InputFile {
public:
    InputFile(Descriptor descriptor, uint64_t size) : descriptor_(std::move(descriptor)), size_(size) {}

    uint64_t size() const { return size_; }
    bool holds(uint64_t position, uint64_t length) const { return position <= size_ && length <= size_ - position; }

    bool read(uint64_t position, std::span<uint8_t> bytes) {
        if (!holds(position, bytes.size())) return false;
        // Frames that are read in the order of the file need no seek.
        const bool inPlace = std::exchange(position_, kUnknown) == position;
        if (!inPlace && !rw_wrap_SeekFile(descriptor_.get(), SEEK_SET, static_cast<int64_t>(position))) return false;
        if (!readAll(descriptor_.get(), bytes)) return false;
        position_ = position + bytes.size();
        return true;
    }

    /// Reads as much of `bytes` as the file has there, which must be something, and leaves the rest alone.
    bool readUpTo(uint64_t position, std::span<uint8_t> bytes) {
        return position < size_ && read(position, bytes.first(std::min<uint64_t>(bytes.size(), size_ - position)));
    }

    std::optional<uint32_t> word(uint64_t position) {
        uint8_t bytes[4];
        return read(position, bytes) ? std::optional(read_4_bytes_buf(bytes)) : std::nullopt;
    }

private:
    static constexpr uint64_t kUnknown = UINT64_MAX;

    Descriptor descriptor_;
    uint64_t size_;
    uint64_t position_ = kUnknown;
};

}  // namespace nuvorel::container
