// Conversion of whole pictures. `ycbcr420lp` is semi-planar with Cb first (NV12), `ycrcb420lp` with Cr first (NV21),
// `fp` is planar. The name fixes the formats; eFormat is not read. RGB becomes BT.601 studio range, while YUV is read
// as BT.709 full range, so a round trip does not return its input.
//
// The caller owns and sizes every buffer. Any thread may call these. Each answers 1 for done, and 0, with nothing
// written, for a null descriptor or plane and for the sizes that its comment excludes.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// Expands a pixel to 8-bit components whose low bits are zero. @return 1.
NUVOREL_API int32_t IC_unpack_rgb565(uint16_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue);

// RGB to semi-planar, with the chroma at out->uvPtr. A block's Cr comes from its top-left pixel and its Cb from its
// top-right one. The whole 2x2 blocks of `out` are written from the top-left corner of `in`, which must hold them.

NUVOREL_API int32_t IC_Convert_rgb888_ycbcr420lp(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t IC_Convert_rgba8888_ycbcr420lp(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t IC_Convert_rgb565_to_ycbcr420lp(const ICImageDef* in, ICImageDef* out);
/// Takes the rows of `in` to be as long as those of `out`.
NUVOREL_API int32_t IC_Convert_rgb565_to_ycrcb420lp(const ICImageDef* in, ICImageDef* out);

// RGB to YUV with each block's chroma averaged.

/// Any size, with the chroma at out->uvPtr. An odd side of `in` is lengthened by repeating its last pixel, and that
/// side of `out` must be exactly one longer; an even side of `out` may not be shorter than that of `in`.
NUVOREL_API int32_t IC_convert_rgb565_to_ycrcb420lp(const ICImageDef* in, ICImageDef* out);
/// `in` has at least one odd side, and `out` has its size rounded up to even.
NUVOREL_API int32_t Convert_Oddrgb565_to_yuv420fp(const ICImageDef* in, ICImageDef* out);
/// The same function: in spite of its name it writes a planar picture.
NUVOREL_API int32_t IC_Convert_Oddrgb565_to_ycbcr420lp(const ICImageDef* in, ICImageDef* out);
/// These three need two pictures of one even size. The chroma goes directly behind the Y plane.
NUVOREL_API int32_t Convert_rgb565_to_yuv420fp(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t Convert_rgb888_to_yuv420fp(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t Convert_rgb888_to_yuv420lp(const ICImageDef* in, ICImageDef* out);

// YUV to RGB565.

/// These two convert the left out->uWidth columns of every whole row pair of `in`, whose chroma is at in->uvPtr.
/// `out` may not be wider than `in`; its height is not read.
NUVOREL_API int32_t IC_convert_ycbcr420lp_to_rgb565(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t IC_convert_ycrcb420lp_to_rgb565(const ICImageDef* in, ICImageDef* out);
/// Needs two pictures of one even size.
NUVOREL_API int32_t Convert_ycbcr420fp_to_rgb565(const ICImageDef* in, ICImageDef* out);

// Repacking. The semi-planar picture's chroma is at its uvPtr.

/// These two need two pictures of one size.
NUVOREL_API int32_t IC_convert_ycbcr420fp_to_ycbcr420lp(const ICImageDef* in, ICImageDef* out);
NUVOREL_API int32_t IC_convert_ycbcr420lp_to_ycbcr420fp(const ICImageDef* in, ICImageDef* out);
/// Swaps the bytes of every chroma pair in place, so it also converts back. Less than two pairs are left alone.
NUVOREL_API int32_t IC_convert_ycbcr420lp_to_ycrcb420lp(ICImageDef* image);
