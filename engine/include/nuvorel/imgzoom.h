// Zoom and pan on a still picture. A session shows a window of its own working copy of the picture at a fixed display
// size; all coordinates are pixels of that copy. It belongs to one thread at a time.
//
// A semi-planar display picture has a chroma pair for every begun 2x2 block, one after the other, so it takes
// w x h + 2 x ceil(w / 2) x ceil(h / 2) bytes.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/api.h"

/// Unlike the rest of the engine, the session's functions answer 0 for success.
enum ZoomResult : int32_t {
    IF_ZOOM_DONE = 0,
    IF_ZOOM_INVALID_ARGS = 1,
    IF_ZOOM_NOT_RENDERED = 7,  ///< The picture is not semi-planar. The display has lost its pixels.
    IF_ZOOM_EMPTY_WINDOW = 10
};

/// The fit mode that keeps the aspect ratio. Any other cuts each side to the target's.
inline constexpr uint8_t IF_ZOOM_FIT_ASPECT = 1;

/// A session. Callers hold it by a handle, which is the address of a cell that points here, and only read it.
struct ZHandle {
    int32_t workingWidth;
    int32_t workingHeight;
    float zoomFactor;  ///< At 1 and below the window is the whole picture.
    ICImageDef* display;
    ICImageDef* working;
    uint32_t windowWidth;
    uint32_t windowHeight;
    int32_t windowLeft;
    int32_t windowTop;
    uint8_t valid;
};

/// Opens a session on a copy of `picture`, enlarged 8 times when a side is at most 320 and 4 times when one is at most
/// 640. The display is never larger than the target. Note that the height comes before the width.
/// @return a handle for IF_ZoomEndSession, with `*error` 0; null, with `*error` 1, for a null pointer, an empty picture
/// or target, a planar or unknown format, a working side above 65535, or no memory.
NUVOREL_API ZHandle** IF_InitZoomHandle(const ICImageDef* picture, enumImageFormat format, uint32_t targetHeight,
                                        uint32_t targetWidth, int32_t* error, uint8_t fitMode);

/// These two add `step` to the zoom factor or take it away, centre the window between two points as far as the picture
/// allows, and render it. @return a ZoomResult.
NUVOREL_API int32_t IF_Selective_ZoomIn(ZHandle** handle, int32_t xA, int32_t yA, int32_t xB, int32_t yB, float step);
NUVOREL_API int32_t IF_Selective_ZoomOut(ZHandle** handle, int32_t xA, int32_t yA, int32_t xB, int32_t yB, float step);

/// Moves the window, no further than the picture's edges, and renders it. @return a ZoomResult.
NUVOREL_API int32_t IF_Selective_ZoomNavigate(ZHandle** handle, int32_t dx, int32_t dy);

/// Renders the part of the picture between two opposite corners. The session's window stays. @return a ZoomResult.
NUVOREL_API int32_t IF_Selective_Zoom_Navigate(ZHandle** handle, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

/// Gives `out` the display's size, format and pixels. The pixels are lent until the session's next call, and mean
/// something only after a successful render. @return IF_ZOOM_DONE or IF_ZOOM_INVALID_ARGS.
NUVOREL_API int32_t IF_get_Selective_zoom_display_buffer(ZHandle** handle, ICImageDef* out);

/// Reports the working picture's size. @return 1; 0 for a null pointer.
NUVOREL_API int32_t IF_zoom_get_actual_image_dimensions(ZHandle** handle, uint32_t* width, uint32_t* height);

/// Frees the session and its handle. @return IF_ZOOM_DONE or IF_ZOOM_INVALID_ARGS.
NUVOREL_API int32_t IF_ZoomEndSession(ZHandle** handle);

/// Scales a crop of `source` to `destination`, which is laid out like a display picture, by nearest neighbour. Note
/// that the height comes before the width. Any thread may call it.
/// @return 1 done; 0 for a null pointer, a picture that is not semi-planar, is empty or has a side above 65535, or a
/// crop that is empty or not inside the source.
NUVOREL_API int32_t IF_CropAndDownsize(const ICImageDef* source, ICImageDef* destination, uint32_t left, uint32_t top,
                                       int32_t cropHeight, int32_t cropWidth);
