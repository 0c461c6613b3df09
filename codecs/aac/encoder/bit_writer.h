#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace nuvorel::aac {

/// Writes bits, the most significant first. Without a buffer it only counts them, so one routine serves for both.
class BitWriter {
public:
    BitWriter() = default;
    /// Clears the buffer. What does not fit is counted and dropped.
    explicit BitWriter(std::span<uint8_t> buffer) : buffer_(buffer) { std::fill(buffer.begin(), buffer.end(), 0); }

    bool countsOnly() const { return buffer_.empty(); }
    int bitCount() const { return bitCount_; }
    int byteCount() const { return (bitCount_ + 7) / 8; }

    /// Writes the low `count` bits of `value`, 24 at the most.
    void put(uint32_t value, int count) {
        const int used = bitCount_ % 8;
        size_t index = bitCount_ / 8;
        bitCount_ += count;
        if (index >= buffer_.size() || count == 0) return;
        for (uint32_t bits = value << (32 - count) >> used; bits != 0 && index < buffer_.size(); bits <<= 8) {
            buffer_[index++] |= bits >> 24;
        }
    }

    void putZeros(int count) { bitCount_ += count; }
    void alignToByte() { bitCount_ = 8 * byteCount(); }

private:
    std::span<uint8_t> buffer_;
    int bitCount_ = 0;
};

}  // namespace nuvorel::aac
