// Scaling and rotation of YUV 4:2:0 pictures, whose chroma lies directly behind the Y plane. The caller owns and sizes
// every buffer. Any thread may call these.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// Scales a semi-planar picture bilinearly into `window` of `out`: x, y, width and height, with x and y even, or null
/// for the whole of it. Only the low 16 bits of the input's sides count.
/// @return 1 done; 0, with nothing written, for a null pointer, an empty input, another format or a window that does
/// not lie inside `out`.
NUVOREL_API int32_t VT_resizeFrame_Video_opt2_lp(const ICImageDef* in, ICImageDef* out, const uint32_t* window);

/// The same for planar pictures. `flags` is not read.
NUVOREL_API int32_t VT_resizeFrame_Video_opt2(const ICImageDef* in, ICImageDef* out, const uint32_t* window,
                                              uint32_t flags);

/// One plane of a semi-planar picture.
struct NV12PlaneDef {
    uint32_t width;   ///< The bytes of a row that belong to the picture.
    uint32_t height;  ///< Rows.
    uint32_t offset;  ///< From pac_data to the first pixel.
    uint32_t stride;
    uint8_t* pac_data;
};

/// Describes the Y plane and the chroma plane of a picture whose Y plane takes `rows` rows of `buffer`.
NUVOREL_API void prepareYUVNV12ImagePlane(NV12PlaneDef planes[2], uint32_t width, uint32_t height, uint8_t* buffer,
                                          uint32_t stride, uint32_t rows);

/// Clockwise, counter-clockwise and half turns; only the half turn can work in place. `mode` is not read. @return 1.
NUVOREL_API int32_t WY_Rotate90RightNV12(uint32_t mode, const NV12PlaneDef in[2], NV12PlaneDef out[2]);
NUVOREL_API int32_t WY_Rotate90LeftNV12(uint32_t mode, const NV12PlaneDef in[2], NV12PlaneDef out[2]);
NUVOREL_API int32_t WY_Rotate180NV12(uint32_t mode, const NV12PlaneDef in[2], NV12PlaneDef out[2]);

/// Turns a semi-planar picture clockwise by `rotation` (0, 90, 180 or 270) and centres it in `out`, between bars of
/// Y 0. The aspect ratio is kept but for rounding the sides up to multiples of 16. `in` and `out` may share pixels.
/// @return 1 done; 0, with nothing written, for what the scaler refuses, another rotation, or no memory.
NUVOREL_API int32_t WY_resize_AspectRatio_Roate(const ICImageDef* in, ICImageDef* out, uint32_t rotation);
