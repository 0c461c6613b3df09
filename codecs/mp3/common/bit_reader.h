#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace nuvorel::mp3 {

using ByteSpan = std::span<const uint8_t>;

/// Reads bits, the most significant first. Behind the last byte there are zeros without end.
class BitReader {
public:
    explicit BitReader(ByteSpan bytes) : bytes_(bytes) {}

    int position() const { return position_; }
    void moveTo(int position) { position_ = position; }
    void skip(int count) { position_ += count; }

    /// @return at least the next 57 bits, at the top of the word.
    uint64_t peek() const {
        static_assert(std::endian::native == std::endian::little);
        const size_t first = static_cast<size_t>(position_) / 8;
        uint64_t word = 0;
        if (first + sizeof word <= bytes_.size()) [[likely]] {
            std::memcpy(&word, &bytes_[first], sizeof word);
            word = __builtin_bswap64(word);
        } else {
            for (size_t i = first; i < bytes_.size(); ++i) word |= uint64_t{bytes_[i]} << (56 - 8 * (i - first));
        }
        return word << (position_ & 7);
    }

    /// `count` is 0 to 32.
    uint32_t get(int count) {
        const auto bits = static_cast<uint32_t>(peek() >> 1 >> (63 - count));
        position_ += count;
        return bits;
    }

    bool flag() { return get(1) != 0; }

private:
    ByteSpan bytes_;
    int position_ = 0;
};

/// The big-endian word at `offset`.
inline uint32_t wordAt(ByteSpan bytes, size_t offset) {
    const ByteSpan word = bytes.subspan(offset, 4);
    return uint32_t{word[0]} << 24 | word[1] << 16 | word[2] << 8 | word[3];
}

/// A caller's buffer; a negative length counts as 0.
inline ByteSpan bytesOf(const uint8_t* buffer, int32_t length) {
    return {buffer, length > 0 ? static_cast<size_t>(length) : 0};
}

}  // namespace nuvorel::mp3
