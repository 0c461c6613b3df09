/*
 * Builds and reads the small pictures that the frame tests compare. A picture's bytes are sized
 * from its format, and its descriptor's pointers are set to those same bytes, so it can go
 * straight to the engine. The painting functions write through the same index calculation that the
 * sample readers use, which lets one test body cover both YUV layouts.
 */
#include "pictures.h"

#include <algorithm>

#include "support/command.h"

namespace nuvorel::test {
namespace {

struct FormatFacts {
    size_t bitsPerPixel;
    const char* ffmpegName;
};

FormatFacts factsOf(enumImageFormat format) {
    if (format == kRgb565) return {16, "rgb565le"};
    if (format == kRgb888) return {24, "rgb24"};
    if (format == kRgba) return {32, "rgba"};
    // Formats not named above count as 4:2:0 with 12 bits per pixel.
    return {12, format == kNv12 ? "nv12" : "yuv420p"};
}

size_t sizeOf(enumImageFormat format, uint32_t width, uint32_t height) {
    // Odd sizes are cut, not rounded up: a 2x1 YUV picture has 12 * 2 * 1 / 8 = 3 bytes, too few
    // for a chroma pair.
    return factsOf(format).bitsPerPixel * width * height / 8;
}

}  // namespace

Picture::Picture(enumImageFormat format, uint32_t width, uint32_t height)
    : Picture(format, width, height, Bytes(sizeOf(format, width, height), kUnwritten)) {}

// The size of `content` is not checked against the format. The pointers are set in the body
// because the base is initialised before `bytes`; copies come through here too and so point at
// their own bytes.
Picture::Picture(enumImageFormat format, uint32_t width, uint32_t height, Bytes content)
    : ICImageDef{width, height, format, nullptr, nullptr}, bytes(std::move(content)) {
    imgPtr = bytes.data();
    if (format == kNv12) uvPtr = imgPtr + width * height;
}

bool Picture::untouched() const {
    return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == kUnwritten; });
}

// In an 8x6 picture, Cr of column 1, row 2 is at 48 + 16 + 2 + 1 = 67 when semi-planar and at 48 +
// 12 + 8 + 1 = 69 when planar.
size_t Picture::chromaIndex(int column, int row, int component) const {
    const size_t area = uWidth * uHeight;
    if (eFormat == kNv12) return area + row * uWidth + 2 * column + component;
    return area + component * (area / 4) + row * (uWidth / 2) + column;
}

uint16_t Picture::word(int x, int y) const {
    const size_t index = 2 * (y * uWidth + x);
    // Low byte first; `at` throws for a pixel past the end.
    return bytes.at(index) + 256 * bytes.at(index + 1);
}

int Picture::component(int x, int y, int index) const {
    if (eFormat != kRgb565) return bytes.at((y * uWidth + x) * factsOf(eFormat).bitsPerPixel / 8 + index);
    const int pixel = word(x, y);
    // The low bits stay zero, so white reads as 248, 252, 248 and 0x8410 as 128 three times.
    const int components[] = {pixel / 2048 * 8, pixel / 32 % 64 * 4, pixel % 32 * 8};
    return components[index];
}

Picture randomPicture(enumImageFormat format, uint32_t width, uint32_t height, uint32_t seed) {
    return {format, width, height, randomBytes(sizeOf(format, width, height), seed)};
}

Picture rgb565Picture(uint32_t width, uint32_t height, const Words& words) {
    return {kRgb565, width, height, reinterpret<uint8_t>(words)};
}

Picture paint(enumImageFormat format, uint32_t width, uint32_t height, const Painter& luma, const Painter& cb,
              const Painter& cr) {
    Picture picture(format, width, height);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) picture.bytes[y * width + x] = luma(x, y);
    }
    // Covers whole blocks only; values are cut to a byte when stored.
    for (int row = 0; row < picture.height() / 2; ++row) {
        for (int column = 0; column < picture.width() / 2; ++column) {
            picture.bytes[picture.chromaIndex(column, row, 0)] = cb(column, row);
            picture.bytes[picture.chromaIndex(column, row, 1)] = cr(column, row);
        }
    }
    return picture;
}

Painter flat(int value) {
    return [value](int, int) { return value; };
}

Picture repacked(const Picture& picture) {
    return paint(picture.eFormat == kNv12 ? kPlanar : kNv12, picture.uWidth, picture.uHeight,
                 std::bind_front(&Picture::luma, &picture), std::bind_front(&Picture::cb, &picture),
                 std::bind_front(&Picture::cr, &picture));
}

size_t displaySize(uint32_t width, uint32_t height) {
    // Chroma is rounded up here, unlike in `sizeOf`: 3x3 needs 9 + 2 * 2 * 2 = 17 bytes.
    return width * height + 2 * ((width + 1) / 2) * ((height + 1) / 2);
}

Bytes throughFfmpeg(const Picture& picture, const std::string& filters, const std::string& pixelFormat) {
    return filterPicture(picture.bytes, factsOf(picture.eFormat).ffmpegName, picture.width(), picture.height(), filters,
                         pixelFormat);
}

}  // namespace nuvorel::test
