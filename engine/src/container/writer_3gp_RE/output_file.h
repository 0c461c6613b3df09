#pragma once

#include <cstdint>
#include <span>

#include "services/file.h"

namespace nuvorel::container {

/// Opens a file for writing from its start, and creates it when it is missing.
Descriptor openForWriting(const char* path);

/// The file being written. It counts its own length, which saves a system call for every sample. It has no buffer, as
/// the sample calls promise that their bytes are in the file when they return.
class OutputFile {
public:
    /// Sizes and offsets in the file have 32 bits.
    static constexpr uint64_t kLargestSize = UINT32_MAX;

    /// Empties a file that exists.
    bool open(const char* path);
    /// @return false when the file was open and closing it failed.
    bool close() { return descriptor_.close(); }

    uint32_t size() const { return size_; }
    /// Refuses to pass kLargestSize.
    bool append(std::span<const uint8_t> bytes);
    /// Stores the size of the box that lies from `start` to `end`. Nothing can be appended afterwards.
    bool patchBoxSize(uint32_t start, uint32_t end);

private:
    Descriptor descriptor_;
    uint32_t size_ = 0;
};

}  // namespace nuvorel::container
