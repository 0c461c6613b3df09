// Picture effects on planar YUV 4:2:0. An effect with two pictures writes `out` at the size of `in`; its preview form
// works in place.
//
// The caller owns and sizes every buffer. Any thread may call these. Each answers 1 for done, and 0, with nothing
// written, for a null pointer and for what its comment excludes.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// These two refuse an input of another format or of an odd size.
NUVOREL_API int32_t GreyScale_YUV(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t Sepia_YUV(const ICImageDef* in, ICImageDef* out);

NUVOREL_API int32_t GreyScale_YUV_Preview(ICImageDef* picture);
NUVOREL_API int32_t Sepia_YUV_Preview(ICImageDef* picture);
NUVOREL_API int32_t YUV_Negative(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t YUV_Negative_preview(ICImageDef* picture);
NUVOREL_API int32_t YUV_Solarize(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t YUV_Solarize_Preview(ICImageDef* picture);

/// Keeps the top `levels` bits (1 to 8) of red, green and blue. Needs two pictures of one even size.
NUVOREL_API int32_t YUV_Posterize(const ICImageDef* in, ICImageDef* out, uint32_t levels);

/// Film grain within half of `amplitude` either way, drawn from rand(). The chroma gets grain only when `out` is `in`.
NUVOREL_API int32_t YUV_GenerateRandomNoiseType(const ICImageDef* in, ICImageDef* out, uint32_t amplitude);

// These three read each pixel's neighbours, so `out` is another picture than `in`.

NUVOREL_API int32_t YUV_Blur5x_opt(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t YUV_Emboss(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t YUV_Sharpen(const ICImageDef* in, ICImageDef* out);

/// Differs a little from YUV_Sharpen: the neighbours above and to the left have already been sharpened.
NUVOREL_API int32_t YUV_Sharpen_Preview(ICImageDef* picture);
