// The integer arithmetic that encoder and decoder share.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

namespace nuvorel::aac {

constexpr int16_t saturate16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

constexpr int32_t saturate32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

constexpr int32_t wrappingAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr int32_t wrappingSubtract(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

/// The top 32 bits of a 32 x 16-bit product.
constexpr int32_t mulhi(int32_t value, int16_t factor) {
    return static_cast<int32_t>(int64_t{value} * factor >> 16);
}

/// Takes any count: far to the right leaves the sign, and a negative count shifts left. The result saturates.
constexpr int32_t shiftRight(int64_t value, int count) {
    return saturate32(count >= 0 ? value >> std::min(count, 63) : int64_t{saturate32(value)} << std::min(-count, 31));
}

/// The same for a block, deciding once.
inline void shiftRight(std::span<int32_t> values, int count) {
    if (count >= 0) {
        const int right = std::min(count, 31);
        for (int32_t& value : values) value >>= right;
        return;
    }
    const int left = std::min(-count, 31);
    const int32_t highest = INT32_MAX >> left;
    const int32_t lowest = INT32_MIN >> left;
    for (int32_t& value : values) value = value > highest ? INT32_MAX : std::max(value, lowest) << left;
}

constexpr int32_t saturatedMagnitude(int32_t value) {
    const uint32_t magnitude = value < 0 ? 0U - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    return static_cast<int32_t>(magnitude - (magnitude >> 31));
}

/// `sign` is 0 or -1. There is no branch, since the signs of a spectrum cannot be predicted.
constexpr int32_t withSign(int32_t magnitude, int32_t sign) {
    return (magnitude ^ sign) - sign;
}

constexpr int bitLength(int32_t magnitude) {
    return 32 - std::countl_zero(static_cast<uint32_t>(magnitude));
}

/// @return the OR of the saturated magnitudes, which is as long as the largest of them.
inline int32_t maxArray(std::span<const int32_t> values) {
    int32_t bits = 0;
    for (const int32_t value : values) bits |= saturatedMagnitude(value);
    return bits;
}

/// Shifts the values so that the largest has `bits` bits. @return the shift, left when positive; 0 when all are 0.
inline int normalise(std::span<int32_t> values, int bits) {
    const int length = bitLength(maxArray(values));
    if (length == 0) return 0;
    if (length > bits) {
        for (int32_t& value : values) value >>= length - bits;
    } else {
        for (int32_t& value : values) value <<= bits - length;
    }
    return bits - length;
}

}  // namespace nuvorel::aac
