// Pans and zooms across a still picture in equal steps. A pan is given by three rectangles in any one coordinate
// system: `reference` is the visible frame, and `start` and `end` are where the whole picture lies at the first and the
// last frame. A session belongs to one thread at a time.
//
// Frames have the size and layout of a zoom session's display (see imgzoom.h): the picture's shape fitted into width x
// height, so they can be smaller than asked for. Their uvPtr is not set. Only semi-planar pictures can be rendered.
#pragma once

#include <cstdint>

#include "nuvorel/ICImageDef.h"
#include "nuvorel/KBFrameRect.h"
#include "nuvorel/api.h"
#include "nuvorel/imgzoom.h"

enum KBResult : int32_t {
    KB_CLOSED = 0,
    KB_INVALID_ARGS = 1,  ///< Also for a frame that cannot be rendered, and for no memory.
    KB_SEEK_FAILED = 3,
    KB_MORE_FRAMES = 7,
    KB_LAST_FRAME = 8
};

enum KBState : uint32_t { KB_STATE_OPENED = 0, KB_STATE_RUNNING = 16, KB_STATE_ENDED = 17 };

/// The eInteractivity of an automatic pan. With any other value a session keeps no rectangles and renders nothing.
inline constexpr uint32_t KB_AUTOMATIC = 0;

/// A session. Callers only read it.
struct KBInitData {
    ZHandle** zoomSession;
    KBState state;
    uint32_t width;
    uint32_t height;
    float zoomStep;  ///< Suits the pan's length; the automatic pan does not use it.
    float dx1;       ///< How far the window's corners move from one frame to the next.
    float dy1;
    float dx2;
    float dy2;
    uint32_t uTotFrames;
    uint32_t frameCounter;
    uint32_t eInteractivity;
    float bytesPerPixel;
    uint32_t startWindow[4];  ///< x1, y1, x2 and y2 in pixels of the zoom session's working picture.
    KBFrameRect reference;    ///< These three are enlarged by the same factor as the working picture.
    KBFrameRect start;
    KBFrameRect end;
};

/// Opens a session on a copy of `picture`. `reserved` must not be negative nor `duration` 0; they have no other use.
/// @return a session for DeInitKenBurnsEffect, with `*error` untouched; null, with `*error` KB_INVALID_ARGS, for a null
/// pointer, no frames, a placement without width or height, what IF_InitZoomHandle refuses, or no memory.
NUVOREL_API KBInitData* InitKenBurnsEffect(const ICImageDef* picture, int32_t reserved, uint32_t totalFrames,
                                           float duration, uint32_t eInteractivity, uint32_t width, uint32_t height,
                                           const KBFrameRect* reference, const KBFrameRect* start,
                                           const KBFrameRect* end, int32_t* error);

/// Renders the next frame; after the last one, that one again. The caller frees `(*frame)->imgPtr` and `*frame` with
/// wy_free.
/// @return KB_MORE_FRAMES or KB_LAST_FRAME with a frame; KB_INVALID_ARGS with `*frame` untouched and the pan where it
/// was. An interactive session answers KB_MORE_FRAMES and leaves `*frame` untouched.
NUVOREL_API int32_t ApplyKenBurnsEffect(KBInitData* session, uint32_t unused, ICImageDef** frame);

/// Opens a session near `frame`, counted from 1: the next frame rendered is the one before it, or the first.
/// @return the session, or null with `*error` untouched. From frame 2 on an automatic session sets `*error` to
/// KB_MORE_FRAMES, or to KB_SEEK_FAILED when that frame cannot be rendered; it must be closed either way.
NUVOREL_API KBInitData* Seek_KenBurnsEffect_MultipleFrames(const ICImageDef* picture, int32_t reserved, uint32_t frame,
                                                           uint32_t totalFrames, uint32_t eInteractivity,
                                                           uint32_t unused, uint32_t width, uint32_t height,
                                                           const KBFrameRect* reference, const KBFrameRect* start,
                                                           const KBFrameRect* end, int32_t* error);

/// Renders `frame`, counted from 1, into new pixels of `out`, which the caller frees with wy_free.
/// @return KB_LAST_FRAME; KB_INVALID_ARGS, with `out` untouched, on any failure and in interactive mode.
NUVOREL_API int32_t Seek_KenBurnsEffect_SingleFrame(const ICImageDef* picture, int32_t reserved, uint32_t frame,
                                                    uint32_t totalFrames, uint32_t eInteractivity, uint32_t unused,
                                                    uint32_t width, uint32_t height, const KBFrameRect* reference,
                                                    const KBFrameRect* start, const KBFrameRect* end, ICImageDef* out);

/// Frees the session; null is ignored. Frames handed out stay their receivers'. @return KB_CLOSED.
NUVOREL_API int32_t DeInitKenBurnsEffect(KBInitData* session);
