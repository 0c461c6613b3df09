// Picture effects on RGB565. Each writes `out` at the size of `in`; eFormat is not read. Thresholds and amplitudes
// count in 8-bit components.
//
// The caller owns and sizes every buffer. Any thread may call these. Each answers 1 for done, and 0, with nothing
// written, for a null pointer and for what its comment excludes.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// White where the mean of the components is above `threshold`.
NUVOREL_API int32_t IC_BlackAndWhite(const ICImageDef* in, ICImageDef* out, uint32_t threshold);
NUVOREL_API int32_t IC_GreyScale(const ICImageDef* in, ICImageDef* out);
/// A `depth` of 200 to 255 gives the usual brown. Refuses one outside -499..499.
NUVOREL_API int32_t IC_Sepia(const ICImageDef* in, ICImageDef* out, int32_t depth);
/// Film grain within half of `amplitude` either way, drawn from rand().
NUVOREL_API int32_t IC_Noise(const ICImageDef* in, ICImageDef* out, uint32_t amplitude);
/// Keeps the top `levels` bits (1 to 8) of each component.
NUVOREL_API int32_t IC_Posterize(const ICImageDef* in, ICImageDef* out, uint32_t levels);
/// Inverts the components above `threshold`.
NUVOREL_API int32_t IC_Solarize(const ICImageDef* in, ICImageDef* out, uint32_t threshold);
NUVOREL_API int32_t IC_Negative(const ICImageDef* in, ICImageDef* out);

// These three read each pixel's neighbours, so `out` is another picture than `in`.

NUVOREL_API int32_t IC_Emboss(const ICImageDef* in, ICImageDef* out);
/// These two take what lies outside the picture as black: blurring darkens the border and sharpening brightens it.
NUVOREL_API int32_t IC_Blur(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t IC_Sharpen(const ICImageDef* in, ICImageDef* out);
