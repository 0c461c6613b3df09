// The start of a frame that the step had to consume before it could tell whether a stream begins there.
#pragma once

#include <algorithm>
#include <array>

#include "common/bit_reader.h"
#include "nuvorel/mp3_decoder_core.h"
#include "stream/header.h"

namespace nuvorel::mp3 {

/// A frame of a window's length is confirmed by the header behind it, which ends this far beyond a window: holding as
/// much lets a caller who gives a window's worth of what follows see the question settled.
inline constexpr int kHeldBytes = 2 * kHeaderBytes;

/// Bytes that the caller no longer has, in front of its next input.
class HeldBytes {
public:
    int size() const { return size_; }

    /// @return the held bytes followed by `input`: `input` itself when none are held, else a copy of as much of it as
    /// one call may read.
    ByteSpan inFrontOf(ByteSpan input) {
        if (size_ == 0) return input;
        const size_t copied = std::min(input.size(), kReadable);
        std::copy_n(bytes_.begin(), size_, joined_.begin());
        std::copy_n(input.begin(), copied, joined_.begin() + size_);
        return ByteSpan(joined_).first(size_ + copied);
    }

    /// Holds `bytes`, which may begin inside what was held.
    void keep(ByteSpan bytes) {
        std::copy_n(bytes.begin(), kHeldBytes, bytes_.begin());
        size_ = kHeldBytes;
    }

    /// Forgets the first `count` of them.
    void drop(int count) {
        std::copy(bytes_.begin() + count, bytes_.begin() + size_, bytes_.begin());
        size_ -= count;
    }

    void clear() { size_ = 0; }

private:
    static constexpr size_t kReadable = TOLV_MP3DEC_INPUT_BYTES;

    std::array<uint8_t, kHeldBytes> bytes_{};
    int size_ = 0;
    std::array<uint8_t, kHeldBytes + kReadable> joined_{};
};

}  // namespace nuvorel::mp3
