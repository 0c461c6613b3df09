// Small operations on runs of samples, written so that the compiler vectorises them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/frame.h"

namespace nuvorel::amrnb {

/// The sum of a[i] x b[i] in 32 bits. It wraps, so it is for signals whose level is under control.
inline int32_t dot(const int16_t* a, const int16_t* b, int count) {
    uint32_t sum = 0;
    for (int i = 0; i < count; ++i) sum += static_cast<uint32_t>(a[i] * b[i]);
    return static_cast<int32_t>(sum);
}

/// The same for any signal.
inline int64_t exactDot(const int16_t* a, const int16_t* b, int count) {
    // Taking `a` a byte at a time keeps each partial sum within 32 bits.
    constexpr int kLongestRun = 256;
    int64_t sum = 0;
    for (int start = 0; start < count; start += kLongestRun) {
        int32_t high = 0;
        int32_t low = 0;
        for (int i = start; i < std::min(count, start + kLongestRun); ++i) {
            high += static_cast<int16_t>(a[i] >> 8) * b[i];
            low += static_cast<int16_t>(a[i] & 0xFF) * b[i];
        }
        sum += int64_t{high} * 256 + low;
    }
    return sum;
}

inline int64_t exactDot(const Subframe& a, const Subframe& b) {
    return exactDot(a.data(), b.data(), kSubframeLength);
}

inline int64_t energyOf(std::span<const int16_t> samples) {
    return exactDot(samples.data(), samples.data(), static_cast<int>(samples.size()));
}

/// A copy of the `kCount` samples from `first` on.
template <size_t kCount>
std::array<int16_t, kCount> copyOf(const int16_t* first) {
    std::array<int16_t, kCount> copy;
    std::copy_n(first, kCount, copy.begin());
    return copy;
}

/// A copy of the last `kCount` values.
template <size_t kCount, size_t kSize>
std::array<int16_t, kCount> tailOf(const std::array<int16_t, kSize>& values) {
    return copyOf<kCount>(&values[kSize - kCount]);
}

/// Drops the oldest `count` values, which are the first. The last `count` are then free to be written.
template <size_t kSize>
void slide(std::array<int16_t, kSize>& history, size_t count) {
    std::copy(history.begin() + count, history.end(), history.begin());
}

template <size_t kSize>
void push(std::array<int16_t, kSize>& history, int16_t newest) {
    slide(history, 1);
    history.back() = newest;
}

template <size_t kSize>
constexpr std::array<int16_t, kSize> filledWith(int16_t value) {
    std::array<int16_t, kSize> values{};
    values.fill(value);
    return values;
}

/// The median.
template <size_t kSize>
int16_t gmed_n(std::array<int16_t, kSize> values) {
    static_assert(kSize % 2 == 1);
    std::sort(values.begin(), values.end());
    return values[kSize / 2];
}

}  // namespace nuvorel::amrnb
