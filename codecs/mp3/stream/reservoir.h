#pragma once

#include <algorithm>
#include <array>
#include <optional>

#include "common/bit_reader.h"

namespace nuvorel::mp3 {

/// The most that one frame step looks at, and the most that a frame may have behind its header.
inline constexpr int kWindowBytes = 1442;

/// The Layer III bit reservoir: the end of the stream so far, without its headers and side information.
class Reservoir {
public:
    /// Takes up to kWindowBytes.
    void append(ByteSpan bytes) {
        if (size_ + bytes.size() > bytes_.size()) {
            std::copy_n(&bytes_[size_ - kHistoryBytes], kHistoryBytes, bytes_.begin());
            size_ = kHistoryBytes;
        }
        std::copy(bytes.begin(), bytes.end(), bytes_.begin() + size_);
        size_ += bytes.size();
    }

    /// Appends a frame's own main data. @return a reader of all its main data, which begins `mainDataBegin` bytes
    /// earlier; none when that many were never seen.
    std::optional<BitReader> tolv_mmc_mp3_setPointer(size_t mainDataBegin, ByteSpan ownData) {
        const bool held = mainDataBegin <= size_;
        append(ownData);
        if (!held) return std::nullopt;
        return BitReader(ByteSpan(bytes_).first(size_).last(mainDataBegin + ownData.size()));
    }

private:
    /// main_data_begin has nine bits.
    static constexpr size_t kHistoryBytes = 512;

    std::array<uint8_t, kHistoryBytes + kWindowBytes> bytes_{};
    size_t size_ = 0;
};

}  // namespace nuvorel::mp3
