// Scaling of RGB565 pictures, and overlays of colour-keyed RGB565 text. The caller owns and sizes every buffer. Any
// thread may call these.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// Scales bilinearly into `window` of `out`: x, y, width and height, or null for the whole of it. Pixels equal to
/// `transparent` take no part in the blending. Only the low 16 bits of the input's sides and of the window count.
/// @return 1 done; 0, with nothing written, for a null pointer, an empty input, another format or a window that does
/// not lie inside `out`.
NUVOREL_API int32_t VT_resizeFrame(const ICImageDef* in, ICImageDef* out, const uint32_t* window, uint16_t transparent);

/// A rendered text or clip art, and its place on the frame.
struct VT_text_overlay {
    uint32_t width;
    uint32_t height;
    uint32_t reserved1;
    const uint16_t* pixels;  ///< RGB565.
    uint32_t reserved2;
    uint32_t x;
    uint32_t y;
    uint8_t key[4];  ///< Red, green and blue of the transparent colour, compared at RGB565 precision; one unused.
};

/// Writes the RGB565 `frame` with `overlay` on it to `out`, which has the frame's size and may be the frame. What
/// passes the frame's right or bottom edge is not drawn.
/// @return 1 done; 0 for a null pointer, or when VT_end_flag is raised, which leaves the remaining rows unwritten.
NUVOREL_API int32_t VT_Add_Text(const ICImageDef* frame, ICImageDef* out, VT_text_overlay overlay);

/// The same, whatever VT_end_flag says.
NUVOREL_API int32_t VT_Add_Text_BlackFrame(const ICImageDef* frame, ICImageDef* out, VT_text_overlay overlay);

/// The same for planar YUV frames. The whole frame goes through RGB565 and back, which shifts its levels.
/// @return 1 done; 0 for a null pointer, an overlay larger than the frame, odd or differing sizes, or no memory.
NUVOREL_API int32_t VT_Add_Text_yuv(const ICImageDef* frame, ICImageDef* out, VT_text_overlay overlay);
