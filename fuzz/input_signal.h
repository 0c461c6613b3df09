#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

/// For the audio encoders: steps, square waves and noise of every level, which drive their scaling and their searches
/// to the limits. Each pair of bytes is a stretch of signal; none is begun once there are `enough` samples.
inline std::vector<int16_t> signalOf(const uint8_t* data, const uint8_t* end, size_t enough) {
    std::vector<int16_t> pcm;
    uint32_t random = 1;
    for (; end - data >= 2 && pcm.size() < enough; data += 2) {
        const int kind = data[0] >> 4;
        const int quietness = data[0] & 15;
        for (int i = 0; i <= data[1] * data[1] / 32; ++i) {
            random = random * 69069 + 1;
            const int16_t square = (i >> kind & 1) != 0 ? INT16_MAX : INT16_MIN;
            const int16_t sample = kind == 15 ? int16_t{0} : kind >= 12 ? static_cast<int16_t>(random >> 16) : square;
            pcm.push_back(static_cast<int16_t>(sample >> quietness));
        }
    }
    return pcm;
}
