// Laying a picture with alpha over an NV12 frame.
#pragma once

#include <cstdint>

namespace nuvorel {

/// @return `value` limited to 0..255.
uint8_t Limit1(int32_t value);

/// Converts 24-bit RGB to NV12. The chroma of a 2x2 block comes from the largest red, green and blue in it; an odd last
/// row or column has none.
void RGB2YUV2(const uint8_t* rgb, uint32_t width, uint32_t height, uint8_t* out);

/// Splits RGBA pixels into an NV12 picture and an alpha plane. @return 1; 0 when memory is exhausted.
uint32_t VT_convert_aRGB888_YUV420LP(const uint8_t* rgba, uint8_t* yuvOut, uint8_t* alphaOut, uint32_t width,
                                     uint32_t height);

/// Blends the icon's luma into the frame at (x, y), rounded up to even. The frame keeps its chroma.
/// @return 1; 0 for a null buffer or an icon that would leave the frame.
uint32_t VT_Blend_YUV420LP(const uint8_t* icon, const uint8_t* alpha, uint8_t* frame, uint32_t iconWidth,
                           uint32_t iconHeight, uint32_t frameWidth, uint32_t frameHeight, uint32_t x, uint32_t y);

}  // namespace nuvorel
