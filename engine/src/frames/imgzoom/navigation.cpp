/*
 * Chooses which part of a session's working picture is visible and renders it into the session's
 * display picture. Zooming derives a new window from the zoom factor and two points, while moving
 * shifts the stored window; both save the result before rendering. A rectangle given directly is
 * rendered without being saved. All paths end in render, and each entry point first checks that
 * the session exists and is still valid.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "frames/imgzoom/session.h"
#include "frames/picture.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel::frames;

namespace {

// A failed render frees the display's pixels and nulls the pointer, so that ending the session
// does not free them twice. Later renders are then refused too, because the display has no pixels.
// Mind that the crop function takes height before width.
ZoomResult render(ZHandle& session, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (IF_CropAndDownsize(session.working, session.display, left, top, height, width) == kDone) return IF_ZOOM_DONE;
    printf_wy("Failed in IF_get_zoom_fulldec_buffer since crop and downsize failed");
    wy_free(std::exchange(session.display->imgPtr, nullptr));
    return IF_ZOOM_NOT_RENDERED;
}

ZoomResult renderStoredWindow(ZHandle& session) {
    return render(session, session.windowLeft, session.windowTop, static_cast<int32_t>(session.windowWidth),
                  static_cast<int32_t>(session.windowHeight));
}

bool checkValid(const ZHandle& session) {
    if (session.valid != 0) return true;
    printf_wy("Failed in IF_Selective_Zoom due to invalid args  with session = %d", session.valid);
    return false;
}

uint32_t zoomedSide(int32_t pictureSide, float factor) {
    return factor > 1.0F ? static_cast<uint32_t>(static_cast<float>(pictureSide) / factor) : pictureSide;
}

/// @return where a window of `size` starts when it is centred between `a` and `b` and kept inside the picture.
int32_t centredOrigin(int64_t a, int64_t b, int64_t size, int64_t pictureSide) {
    // `a - half` equals (a + b - size) / 2, whichever point comes first. With 300, 500, size 400
    // and side 1000, half is 100 and the window starts at 200. With 800 and 1000 it would pass the
    // edge and starts at 600. The 64-bit arithmetic keeps extreme points from overflowing.
    const int64_t half = (size + a - b) / 2;
    if (a - half <= 0) return 0;
    return static_cast<int32_t>(half + b >= pictureSide ? pictureSide - size : a - half);
}

// The clamp needs size <= pictureSide, which zoomedSide and the initial window guarantee. Moving
// by -80 from 50 stops at 0.
int32_t movedOrigin(int64_t origin, int64_t distance, int64_t size, int64_t pictureSide) {
    return static_cast<int32_t>(std::clamp<int64_t>(origin + distance, 0, pictureSide - size));
}

}  // namespace

int32_t IF_Selective_ZoomIn(ZHandle** handle, int32_t xA, int32_t yA, int32_t xB, int32_t yB, float step) {
    ZHandle* session = sessionOf(handle);
    if (session == nullptr) {
        printf_wy("Failed in IF_Selective_Zoom due to invalid args  with psZHandle = %d", 0);
        return IF_ZOOM_INVALID_ARGS;
    }
    if (!checkValid(*session)) return IF_ZOOM_INVALID_ARGS;
    session->zoomFactor += step;
    const uint32_t width = zoomedSide(session->workingWidth, session->zoomFactor);
    const uint32_t height = zoomedSide(session->workingHeight, session->zoomFactor);
    // Checked before any window field is stored, so an empty result leaves the previous window in
    // place.
    if (width == 0 || height == 0) return IF_ZOOM_EMPTY_WINDOW;
    session->windowWidth = width;
    session->windowHeight = height;
    session->windowLeft = centredOrigin(xA, xB, width, session->workingWidth);
    session->windowTop = centredOrigin(yA, yB, height, session->workingHeight);
    return renderStoredWindow(*session);
}

int32_t IF_Selective_ZoomOut(ZHandle** handle, int32_t xA, int32_t yA, int32_t xB, int32_t yB, float step) {
    return IF_Selective_ZoomIn(handle, xA, yA, xB, yB, -step);
}

int32_t IF_Selective_ZoomNavigate(ZHandle** handle, int32_t dx, int32_t dy) {
    ZHandle* session = sessionOf(handle);
    if (session == nullptr) {
        printf_wy("Failed in IF_Selective_Zoom due to invalid args psZHandle = %d", 0);
        return IF_ZOOM_INVALID_ARGS;
    }
    if (!checkValid(*session)) return IF_ZOOM_INVALID_ARGS;
    if (session->windowWidth == 0 || session->windowHeight == 0) return IF_ZOOM_EMPTY_WINDOW;
    session->windowLeft = movedOrigin(session->windowLeft, dx, session->windowWidth, session->workingWidth);
    session->windowTop = movedOrigin(session->windowTop, dy, session->windowHeight, session->workingHeight);
    return renderStoredWindow(*session);
}

int32_t IF_Selective_Zoom_Navigate(ZHandle** handle, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ZHandle* session = sessionOf(handle);
    if (session == nullptr || session->valid == 0) return IF_ZOOM_INVALID_ARGS;
    // The coordinates are edges, so the full side is a legal value: 700 and -20 on a width of 640
    // become 640 and 0, the whole width. Clamping first also keeps the subtractions below from
    // overflowing.
    x1 = std::clamp(x1, 0, session->workingWidth);
    x2 = std::clamp(x2, 0, session->workingWidth);
    y1 = std::clamp(y1, 0, session->workingHeight);
    y2 = std::clamp(y2, 0, session->workingHeight);
    if (x1 == x2 || y1 == y2) return IF_ZOOM_EMPTY_WINDOW;
    // The stored window is not updated, so a later IF_Selective_ZoomNavigate continues from the
    // earlier one.
    return render(*session, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}
