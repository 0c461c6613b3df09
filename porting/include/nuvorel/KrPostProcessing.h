// How the thumbnail utility reaches frame processing without naming a back end.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"
#include "nuvorel/hw_post_processing.h"

/// Stores the address of the hardware's staging buffer. No back end has one, so it is always 0. The four numbers are
/// not used. Any thread may call it.
/// @return 1.
NUVOREL_API uint32_t KrPPgetMediaBuffer(uintptr_t* buffer, uint32_t, uint32_t, uint32_t, uint32_t);

/// WyHwPostProcess into NV12, under the same rules of ownership and threading.
/// @return 1 done; 0 the conversion failed or there is no back end.
NUVOREL_API int32_t KrPpResizeAndColorConversion(HwPPHandle* surface, char* in, char* out, uint32_t inputWidth,
                                                 uint32_t inputHeight, uint32_t outputWidth, uint32_t outputHeight,
                                                 uint32_t rotation, int32_t inputFourcc, uint8_t originalResolution,
                                                 uint32_t cropWidth, uint32_t cropHeight);

/// Converts the NV12 picture `in` to IC_FORMAT_YCbCr420_FRAME_PK or IC_FORMAT_RGB565 in software. `out` must come from
/// wy_malloc. Any thread may call it.
/// @return 1 done; 0 for a null pointer or another format, and then `out` has been freed.
NUVOREL_API uint32_t KrPPcolorConversion(char* in, char* out, enumImageFormat format, uint32_t width, uint32_t height);
