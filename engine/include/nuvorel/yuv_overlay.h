// Clip art and templates on YUV 4:2:0 frames. The caller owns and sizes every buffer. Any thread may call these.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// Makes a planar clip of even size from RGB565 clip art. `psClipArtYuv->imgPtr` must be null; it receives pixels that
/// the caller frees with wy_free. `keyColour` is the transparent colour, red in its lowest byte and blue in its third;
/// its Y goes to `pu8YBackground`.
/// @return 1 done; 0, with the clip's uWidth cleared, for a null pointer, another format, an empty picture, a clip that
/// already has pixels, or no memory.
NUVOREL_API int32_t VT_ConvertTextRgb565_YUV(const ICImageDef* psClipArtRgb, ICImageDef* psClipArtYuv,
                                             uint32_t keyColour, uint8_t* pu8YBackground);

/// Copies the planar `background` to `output`, which may be the background, and paints at (x, y) every pixel of the
/// planar clip whose Y is not `keyY`. A clip wider or higher than the frame is shrunk to it and moved to that edge.
/// @return 1 done; 0, with nothing written, for a null pointer, an output of another size, or no memory; 0, with the
/// background copied, for another format, an odd size or a clip that does not lie inside the frame.
NUVOREL_API int32_t VT_Add_YuvText(const ICImageDef* background, ICImageDef* output, const ICImageDef* psClipArtYuv,
                                   int32_t x, int32_t y, uint8_t keyY);

/// The same for semi-planar frames; the clip is still planar. x and y are rounded down to even, and what falls outside
/// the frame is not drawn.
/// @return 1 done; 0 for a null pointer, an output of another size or a clip wider or higher than the frame.
NUVOREL_API int32_t VT_Add_YuvText_lp(const ICImageDef* background, ICImageDef* output, const ICImageDef* clip,
                                      int32_t x, int32_t y, uint8_t keyY);

/// Blends the semi-planar `templ` into the top-left corner of the semi-planar `frame`; both have their chroma at uvPtr.
/// `alpha` has 3 bytes a pixel, of which the first is the template's opacity.
/// @return 1 done; 0 for a null pointer, a mask whose size is not the template's or a template larger than the frame.
NUVOREL_API int32_t Merge_Template(ICImageDef* frame, const ICImageDef* templ, const ICImageDef* alpha);
