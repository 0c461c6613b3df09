#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace nuvorel::aac {

/// All input passes through here. Beyond the end it delivers zeros, so a parser need not check each field; what it made
/// of them is void once `overrun` holds.
class aac_bit_reader {
public:
    /// Keeps every bit position within 32 bits.
    static constexpr uint32_t kLargestSize = 1 << 28;

    aac_bit_reader(const uint8_t* data, uint32_t size) : data_(data), size_(std::min(size, kLargestSize)) {}

    uint32_t processedBits() const { return position_; }
    bool has(uint32_t bits) const { return position_ + bits <= 8 * size_; }
    bool overrun() const { return !has(0); }

    void skip(uint32_t bits) { position_ += bits; }
    void alignToByte() { position_ = (position_ + 7) & ~7U; }

    /// The next 1 to 25 bits. Touches only the bytes that they lie in.
    uint32_t peek(int count) const {
        const uint32_t end = position_ + count;
        uint32_t bits = 0;
        for (uint32_t index = position_ / 8; 8 * index < end; ++index) {
            bits = bits << 8 | (index < size_ ? data_[index] : 0);
        }
        return bits >> (-end & 7) & ((1U << count) - 1);
    }

    uint32_t read(int count) {
        const uint32_t bits = peek(count);
        skip(count);
        return bits;
    }

    bool flag() { return read(1) != 0; }

    /// At least the next 25 bits, at the top of a word. Faster than `peek`, but it relies on the size being true.
    uint32_t window() const {
        if (position_ / 8 + 4 > size_) [[unlikely]] {
            return peek(25) << 7;
        }
        const uint8_t* bytes = data_ + position_ / 8;
        return (uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]) << position_ % 8;
    }

private:
    const uint8_t* data_;
    uint32_t size_;
    uint32_t position_ = 0;
};

}  // namespace nuvorel::aac
