// The encoder's array kernels. Where one has a source and a destination, the source's size is the count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "common/fixed_point.h"

namespace nuvorel::aac {

inline void AACEnc_fBuffShift(std::span<int32_t> values, int rightShift) {
    shiftRight(values, rightShift);
}

inline int AACEnc_norm_array_31_var_Y(std::span<int32_t> values, int bits) {
    return normalise(values, bits);
}

/// Shifts the values left so that the largest has 31 bits. @return the shift; 31 when all are 0.
inline int AACEnc_norm_array_31(std::span<int32_t> values) {
    const int shift = 31 - bitLength(maxArray(values));
    for (int32_t& value : values) value <<= shift;
    return shift;
}

/// @return the right shift that would leave the largest value 15 bits; 0 when all are 0.
inline int AACEnc_norm_to_16_no_shift(std::span<const int32_t> values) {
    const int length = bitLength(maxArray(values));
    return length == 0 ? 0 : length - 15;
}

inline void AACEnc_setzero32(std::span<int32_t> values) {
    std::fill(values.begin(), values.end(), 0);
}

inline void AACEnc_memcopy16_16(std::span<const int16_t> source, int16_t* destination) {
    std::copy(source.begin(), source.end(), destination);
}

inline void AACEnc_memcopy16_32(std::span<const int16_t> source, int32_t* destination) {
    std::copy(source.begin(), source.end(), destination);
}

/// Takes one channel out of interleaved samples.
inline void AACEnc_memCopyToSampBuff(std::span<const int16_t> source, int16_t* destination, size_t stride) {
    for (size_t i = 0; i < source.size(); i += stride) *destination++ = source[i];
}

/// Applies a Q15 window upward; the products have 16 fractional bits.
inline void AACEnc_my_vmult1(std::span<const int16_t> samples, const int16_t* window, int32_t* out) {
    for (size_t i = 0; i < samples.size(); ++i) out[i] = 2 * samples[i] * window[i];
}

/// The same, reading the window downward from its last value.
inline void AACEnc_my_vmult2(std::span<const int16_t> samples, const int16_t* windowLast, int32_t* out) {
    for (size_t i = 0; i < samples.size(); ++i) out[i] = 2 * samples[i] * *(windowLast - i);
}

/// @return the sum of the Q31 products of `coefficients` and the values from `last` downward, shifted right.
inline int32_t AACEnc_mac_32_32_v(const int32_t* last, std::span<const int32_t> coefficients, int rightShift) {
    int64_t sum = 0;
    for (size_t i = 0; i < coefficients.size(); ++i) sum += int64_t{*(last - i)} * coefficients[i] >> 31;
    return saturate32(sum >> rightShift);
}

inline int16_t AACEnc_findMin(std::span<const int16_t> values) {
    return *std::min_element(values.begin(), values.end());
}

}  // namespace nuvorel::aac
