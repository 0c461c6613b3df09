#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "nuvorel/ICImageDef.h"
#include "support/files.h"

namespace nuvorel::test {

inline constexpr auto kRgb565 = IC_FORMAT_RGB565;
inline constexpr auto kRgb888 = IC_FORMAT_RGB888;
inline constexpr auto kNv12 = IC_FORMAT_YCbCr420_LP;
inline constexpr auto kPlanar = IC_FORMAT_YCbCr420_FRAME_PK;
/// The engine has no number for it.
inline constexpr auto kRgba = static_cast<enumImageFormat>(100);

/// What a new picture is filled with, so that a test can tell what was not written.
inline constexpr uint8_t kUnwritten = 0xAB;

using Words = std::vector<uint16_t>;
using Painter = std::function<int(int x, int y)>;

/// A descriptor that owns exactly the bytes that it describes.
struct Picture : ICImageDef {
    Bytes bytes;

    Picture(enumImageFormat format, uint32_t width, uint32_t height);
    Picture(enumImageFormat format, uint32_t width, uint32_t height, Bytes content);
    Picture(const Picture& other) : Picture(other.eFormat, other.uWidth, other.uHeight, other.bytes) {}
    Picture& operator=(const Picture&) = delete;

    int width() const { return static_cast<int>(uWidth); }
    int height() const { return static_cast<int>(uHeight); }
    bool untouched() const;

    int luma(int x, int y) const { return bytes.at(y * uWidth + x); }
    /// Of the 2x2 block in this column and row.
    int cb(int column, int row) const { return bytes.at(chromaIndex(column, row, 0)); }
    int cr(int column, int row) const { return bytes.at(chromaIndex(column, row, 1)); }
    size_t chromaIndex(int column, int row, int component) const;
    Bytes lumaBytes() const { return {bytes.begin(), bytes.begin() + uWidth * uHeight}; }
    Bytes chromaBytes() const { return {bytes.begin() + uWidth * uHeight, bytes.end()}; }

    Words words() const { return reinterpret<uint16_t>(bytes); }
    uint16_t word(int x, int y) const;
    /// Red, green or blue for 0, 1 or 2, in any RGB format.
    int component(int x, int y, int index) const;
};

Picture randomPicture(enumImageFormat format, uint32_t width, uint32_t height, uint32_t seed = 1);
Picture rgb565Picture(uint32_t width, uint32_t height, const Words& words);
/// The chroma painters are given a block's column and row.
Picture paint(enumImageFormat format, uint32_t width, uint32_t height, const Painter& luma, const Painter& cb,
              const Painter& cr);
Painter flat(int value);
/// The same samples in the other YUV layout.
Picture repacked(const Picture& picture);

/// @return what an effect, which must succeed, makes of `in`.
template <class Function, class... Settings>
Picture after(Function effect, const Picture& in, Settings... settings) {
    Picture out(in.eFormat, in.uWidth, in.uHeight);
    EXPECT_EQ(effect(&in, &out, settings...), 1);
    return out;
}

/// The bytes of a zoom session's semi-planar display.
size_t displaySize(uint32_t width, uint32_t height);

/// @return what ffmpeg makes of the picture with these filters, in this pixel format.
Bytes throughFfmpeg(const Picture& picture, const std::string& filters, const std::string& pixelFormat);

}  // namespace nuvorel::test
