#pragma once

#include "media/libav.h"

namespace nuvorel::host {

struct PictureSize {
    int width;
    int height;
};

inline PictureSize bufferSizeOf(const MetaData& format) {
    return {format.int32Or(kKeyWidth, 0), format.int32Or(kKeyHeight, 0)};
}

/// @return how much of the buffer, from its top left corner, kKeyCropRect leaves to be seen, rounded down to even.
inline PictureSize visibleSizeOf(const MetaData& format) {
    const PictureSize buffer = bufferSizeOf(format);
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    const bool cropped = format.findRect(kKeyCropRect, &left, &top, &right, &bottom);
    if (!cropped || right < 1 || right >= buffer.width || bottom < 1 || bottom >= buffer.height) return buffer;
    return {(right + 1) & ~1, (bottom + 1) & ~1};
}

}  // namespace nuvorel::host
