#pragma once

#include <algorithm>
#include <cstdint>

#include "frames/color.h"
#include "frames/picture.h"

namespace nuvorel::frames {

/// The low bits stay zero, so white is (248, 252, 248).
constexpr Rgb unpackRgb565(uint16_t pixel) {
    return {(pixel & 0xF800) >> 8, (pixel & 0x07E0) >> 3, (pixel & 0x001F) << 3};
}

/// Drops the low bits, as is done to key colours.
constexpr uint16_t truncateToRgb565(Rgb colour) {
    return static_cast<uint16_t>((colour.red & 0xF8) << 8 | (colour.green & 0xFC) << 3 | (colour.blue & 0xF8) >> 3);
}

/// A component rounded to the top 5 bits of a byte, and from entry 256 on to the top 6.
inline constexpr auto IC_q565 = tabulate<uint8_t, 512>(
    [](int i) { return i < 256 ? std::min(248, (i + 4) & ~7) : std::min(252, (i - 256 + 2) & ~3); });

/// Every component must lie in 0..255.
constexpr uint16_t roundToRgb565(Rgb colour) {
    return truncateToRgb565({IC_q565[colour.red], IC_q565[256 + colour.green], IC_q565[colour.blue]});
}

/// RGB565 for 2 bytes a pixel; else the bytes R, G and B, and perhaps one more.
template <int kPixelBytes>
struct RgbPicture : Samples<kPixelBytes> {
    explicit RgbPicture(const ICImageDef& image) : Samples<kPixelBytes>(pixelsOf<kPixelBytes>(image)) {}

    Rgb colour(int x, int y) const {
        if constexpr (kPixelBytes == 2) {
            return unpackRgb565(word(x, y));
        } else {
            const uint8_t* pixel = &this->at(x, y);
            return {pixel[0], pixel[1], pixel[2]};
        }
    }

    // Byte by byte, because nothing obliges the caller to align the picture.
    uint16_t word(int x, int y) const {
        const uint8_t* pixel = &this->at(x, y);
        return static_cast<uint16_t>(pixel[0] | pixel[1] << 8);
    }
    void setWord(int x, int y, uint16_t value) const {
        uint8_t* pixel = &this->at(x, y);
        pixel[0] = static_cast<uint8_t>(value);
        pixel[1] = static_cast<uint8_t>(value >> 8);
    }
};

using Rgb565Picture = RgbPicture<2>;
using Rgb888Picture = RgbPicture<3>;
using Rgba8888Picture = RgbPicture<4>;

}  // namespace nuvorel::frames
