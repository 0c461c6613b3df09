// Picture effects on semi-planar YUV 4:2:0, whose chroma lies directly behind the Y plane; eFormat and uvPtr are not
// read. An effect with two pictures writes `out` at the size of `in`; one with a single picture works in place.
//
// The caller owns and sizes every buffer. Any thread may call these. Each answers 1 for done, and 0, with nothing
// written, for a null pointer and, unless its comment says otherwise, for an odd width or height.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

NUVOREL_API int32_t GreyScale_YUV_LinePack(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t Sepia_YUV_LinePack(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t Sepia_YUV_LinePack_Preview(ICImageDef* picture);
NUVOREL_API int32_t YUV_Solarize_Linepack(const ICImageDef* in, ICImageDef* out);
/// Also refuses pictures of different sizes.
NUVOREL_API int32_t YUV_Posterize_lp(const ICImageDef* in, ICImageDef* out);

/// Film grain. Each call goes on in one process-wide noise sequence; calls that overlap may repeat a stretch of it.
NUVOREL_API int32_t YUV_GenerateRandomNoiseType_LinePack(const ICImageDef* in, ICImageDef* out);

// These three read each pixel's neighbours, so `out` is another picture than `in`.

NUVOREL_API int32_t Emboss_Yuv_LinePack(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t YUV_Blur_LinePack(const ICImageDef* in, ICImageDef* out);
/// Takes any size.
NUVOREL_API int32_t YUV_Sharpen_LinePack(const ICImageDef* in, ICImageDef* out);

// These four need a working picture, and answer 0 when it cannot be allocated.

/// More contrast and colour, fading towards the corners.
NUVOREL_API int32_t Lomo_YUV_LinePack(ICImageDef* picture);
/// Dim grey, fading towards the corners, with scratches placed by rand().
NUVOREL_API int32_t Old_Film_Effect(ICImageDef* picture);
/// Distorts the ellipse that touches the picture's edges.
NUVOREL_API int32_t LensEffect(ICImageDef* picture);
/// Flat levels with dark outlines. Takes any size, but leaves a picture below 4x3 as it is. The luma comes out black
/// until TOLVLens_Create_DivTab_MaxVal has been called.
NUVOREL_API int32_t TOLVLENS_CartoonEffect_Mean8H(ICImageDef* picture);

/// Builds the cartoon effect's table. Call it once, before any thread uses that effect.
NUVOREL_API void TOLVLens_Create_DivTab_MaxVal();

/// Draws a line between two points, both included, which must lie inside the plane. `height` is not read.
NUVOREL_API void DrawLine(uint8_t* plane, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t stride,
                          int32_t height, uint8_t value);
