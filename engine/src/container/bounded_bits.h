#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "nuvorel/bit_stream.h"

namespace nuvorel::container {

/// The one way into untrusted headers and sample descriptions. A read that would pass the end answers zeros and leaves
/// the reader failed, so a parser may take several fields and ask ok() once.
class BoundedBits {
public:
    /// Starts at byte `start`, which may lie beyond the end.
    explicit BoundedBits(std::span<const uint8_t> bytes, uint32_t start = 0)
        // Only the stream's writing functions change its buffer.
        : stream_{const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(std::min(bytes.size(), kMostBytes)), 0} {
        skipBytes(start);
    }

    bool ok() const { return ok_; }
    uint32_t bytePosition() const { return stream_.u32BitPos / 8; }
    uint32_t bytesLeft() const { return stream_.u32Len - bytePosition(); }

    /// At most 32 bits at a time.
    uint32_t read(uint32_t count) { return holds(count) ? rw_read_bits(&stream_, count) : 0; }
    bool flag() { return read(1) != 0; }
    void skip(uint32_t count) {
        if (holds(count)) rw_skip_bits(&stream_, count);
    }
    /// Looking beyond the end answers 0 but is no failure.
    uint32_t peek(uint32_t count) const { return ShowBitsWY(&stream_, count); }
    void skipStuffing() { WYByteAlign(&stream_); }

    /// At a byte boundary. @return the bytes passed; none after a failure.
    std::span<const uint8_t> skipBytes(uint32_t count) {
        if (!holds(uint64_t{count} * 8)) return {};
        const std::span<const uint8_t> passed(stream_.pu8Buf + bytePosition(), count);
        stream_.u32BitPos += count * 8;
        return passed;
    }

private:
    /// As far as a 32-bit count of bits reaches.
    static constexpr size_t kMostBytes = UINT32_MAX / 8;

    bool holds(uint64_t bits) {
        if (bits <= stream_.u32Len * 8 - stream_.u32BitPos) return ok_;
        stream_.u32BitPos = stream_.u32Len * 8;
        ok_ = false;
        return false;
    }

    BitStreamInfo stream_;
    bool ok_ = true;
};

}  // namespace nuvorel::container
