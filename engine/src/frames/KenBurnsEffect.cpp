#include "nuvorel/KenBurnsEffect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "frames/imgzoom/session.h"
#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "services/heap.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

using Corners = std::array<uint32_t, 4>;
using SessionPtr = std::unique_ptr<KBInitData, decltype(&DeInitKenBurnsEffect)>;

/// Any duration but 0 will do.
constexpr float kSeekDuration = 1.0F;

int32_t truncateSaturating(float value) {
    return std::isnan(value) ? 0 : static_cast<int32_t>(std::clamp<double>(value, INT32_MIN, INT32_MAX));
}

float zoomStepFor(uint32_t totalFrames) {
    if (totalFrames >= 900) return 0.001F;
    if (totalFrames >= 400) return 0.002F;
    if (totalFrames >= 200) return 0.003F;
    if (totalFrames >= 100) return 0.004F;
    return totalFrames >= 50 ? 0.005F : 0.006F;
}

float bytesPerPixelOf(enumImageFormat format) {
    if (format == IC_FORMAT_YCbCr420_LP) return 1.5F;
    return format == IC_FORMAT_RGB565 ? 2.0F : 3.0F;
}

KBFrameRect enlarged(const KBFrameRect& rect, uint32_t factor) {
    const auto times = [factor](int32_t value) { return static_cast<int32_t>(value * factor); };
    return {times(rect.x1), times(rect.y1), times(rect.x2), times(rect.y2)};
}

bool isFlat(const KBFrameRect& placement) {
    return placement.x1 == placement.x2 || placement.y1 == placement.y2;
}

bool lacksRectangle(uint32_t eInteractivity, const KBFrameRect* reference, const KBFrameRect* start,
                    const KBFrameRect* end) {
    return eInteractivity == KB_AUTOMATIC && (reference == nullptr || start == nullptr || end == nullptr);
}

/// @return the pixel at `edge` of a picture `side` pixels long that is placed between `from` and `to`.
uint32_t pixelAt(int32_t edge, int32_t from, int32_t to, uint32_t side) {
    if (edge <= from) return 0;
    const auto origin = static_cast<uint32_t>(from);
    return side * (edge - origin) / (to - origin);
}

/// @return the part of the working picture that the reference rectangle sees when the picture lies at `placement`.
Corners windowOf(const KBInitData& session, const KBFrameRect& placement) {
    uint32_t width = 0;
    uint32_t height = 0;
    IF_zoom_get_actual_image_dimensions(session.zoomSession, &width, &height);
    const auto column = [&](int32_t x) { return pixelAt(x, placement.x1, placement.x2, width); };
    const auto row = [&](int32_t y) { return pixelAt(y, placement.y1, placement.y2, height); };
    const KBFrameRect& seen = session.reference;
    return {column(seen.x1), row(seen.y1), column(seen.x2), row(seen.y2)};
}

void startPan(KBInitData& session) {
    const Corners first = windowOf(session, session.start);
    const Corners last = windowOf(session, session.end);
    const auto stepOf = [&](size_t corner) {
        if (session.uTotFrames == 1) return 0.0F;
        const auto distance = static_cast<int32_t>(last[corner] - first[corner]);
        return static_cast<float>(distance) / static_cast<float>(session.uTotFrames - 1);
    };
    std::copy(first.begin(), first.end(), session.startWindow);
    session.dx1 = stepOf(0);
    session.dy1 = stepOf(1);
    session.dx2 = stepOf(2);
    session.dy2 = stepOf(3);
    session.state = KB_STATE_RUNNING;
}

/// Renders frame `index`, counted from 0, into the zoom session's display.
bool render(const KBInitData& session, uint32_t index) {
    const auto at = [&](size_t corner, float step) {
        return truncateSaturating(static_cast<float>(session.startWindow[corner]) + static_cast<float>(index) * step);
    };
    return IF_Selective_Zoom_Navigate(session.zoomSession, at(0, session.dx1), at(1, session.dy1), at(2, session.dx2),
                                      at(3, session.dy2)) == IF_ZOOM_DONE;
}

/// Gives `out` the size and format of frame `index` and new pixels. @return false, with `out` untouched, on failure.
bool renderCopy(const KBInitData& session, uint32_t index, ICImageDef& out) {
    ICImageDef display{};
    if (!render(session, index) ||
        IF_get_Selective_zoom_display_buffer(session.zoomSession, &display) != IF_ZOOM_DONE) {
        return false;
    }
    auto pixels = HeapArray<uint8_t>::uninitialized(displayBytes(display));
    if (!pixels) return false;
    std::copy_n(display.imgPtr, pixels.size(), pixels.begin());
    out = {display.uWidth, display.uHeight, display.eFormat, pixels.release(), out.uvPtr};
    return true;
}

void logInitFailure(int line) {
    printf_wy("Failed in InitKenBurnsEffect with error in file  = %s line no %d", __FILE__, line);
}

/// InitKenBurnsEffect from the point where its pointers and counts have been found good.
KBInitData* openSession(const ICImageDef& picture, const KBInitData& settings, float duration) {
    if (settings.eInteractivity == KB_AUTOMATIC && (isFlat(settings.start) || isFlat(settings.end))) {
        logInitFailure(__LINE__);
        return nullptr;
    }
    printf_wy("Inside InitKenBurnsEffect started with uTotFrames =  %d  and fDuration = %f", settings.uTotFrames,
              static_cast<double>(duration));
    auto session = allocateZeroed<KBInitData>();
    if (!session) return nullptr;
    *session = settings;
    int32_t zoomError = IF_ZOOM_DONE;
    session->zoomSession =
        IF_InitZoomHandle(&picture, picture.eFormat, settings.height, settings.width, &zoomError, IF_ZOOM_FIT_ASPECT);
    if (session->zoomSession == nullptr) {
        printf_wy("ken burns init failed");
        return nullptr;
    }
    return session.release();
}

}  // namespace

KBInitData* InitKenBurnsEffect(const ICImageDef* picture, int32_t reserved, uint32_t totalFrames, float duration,
                               uint32_t eInteractivity, uint32_t width, uint32_t height, const KBFrameRect* reference,
                               const KBFrameRect* start, const KBFrameRect* end, int32_t* error) {
    printf_wy("Inside InitKenBurnsEffect started with uNumFrames=  %d  and fDuration = %d", totalFrames,
              truncateSaturating(duration));
    KBInitData* session = nullptr;
    if (error == nullptr || !hasPixels(picture) || totalFrames == 0 || reserved < 0 || duration == 0.0F) {
        logInitFailure(__LINE__);
    } else if (lacksRectangle(eInteractivity, reference, start, end)) {
        printf_wy("Failed in InitKeznBurnsEffect with error in file  = %s line no %d", __FILE__, __LINE__);
    } else {
        KBInitData settings{};
        settings.width = width;
        settings.height = height;
        settings.zoomStep = zoomStepFor(totalFrames);
        settings.uTotFrames = totalFrames;
        settings.eInteractivity = eInteractivity;
        settings.bytesPerPixel = bytesPerPixelOf(picture->eFormat);
        if (eInteractivity == KB_AUTOMATIC) {
            const uint32_t factor = workingFactor(*picture);
            settings.reference = enlarged(*reference, factor);
            settings.start = enlarged(*start, factor);
            settings.end = enlarged(*end, factor);
        }
        session = openSession(*picture, settings, duration);
    }
    if (session == nullptr && error != nullptr) *error = KB_INVALID_ARGS;
    return session;
}

int32_t ApplyKenBurnsEffect(KBInitData* session, uint32_t, ICImageDef** frame) {
    if (session != nullptr && session->eInteractivity != KB_AUTOMATIC) return KB_MORE_FRAMES;
    if (session == nullptr || frame == nullptr) {
        printf_wy("invalid arfuments");
        return KB_INVALID_ARGS;
    }
    if (session->state == KB_STATE_OPENED) {
        startPan(*session);
        ++session->frameCounter;
    }
    const uint32_t number = session->state == KB_STATE_ENDED ? session->uTotFrames : session->frameCounter;
    auto record = allocateZeroed<ICImageDef>();
    if (!record || !renderCopy(*session, number - 1, *record)) return KB_INVALID_ARGS;
    *frame = record.release();
    if (number < session->uTotFrames) {
        ++session->frameCounter;
        return KB_MORE_FRAMES;
    }
    session->frameCounter = 0;
    session->state = KB_STATE_ENDED;
    return KB_LAST_FRAME;
}

KBInitData* Seek_KenBurnsEffect_MultipleFrames(const ICImageDef* picture, int32_t reserved, uint32_t frame,
                                               uint32_t totalFrames, uint32_t eInteractivity, uint32_t, uint32_t width,
                                               uint32_t height, const KBFrameRect* reference, const KBFrameRect* start,
                                               const KBFrameRect* end, int32_t* error) {
    if (!hasPixels(picture) || frame == 0 || reserved < 0 || error == nullptr || totalFrames == 0) {
        printf_wy("Failed in Seek_KenBurnsEffect with error in file  = %s line no %d", __FILE__, __LINE__);
        return nullptr;
    }
    if (lacksRectangle(eInteractivity, reference, start, end)) {
        logInitFailure(__LINE__);
        return nullptr;
    }
    int32_t openError = 0;
    KBInitData* session = InitKenBurnsEffect(picture, reserved, totalFrames, kSeekDuration, eInteractivity, width,
                                             height, reference, start, end, &openError);
    if (session == nullptr) return nullptr;
    printf_wy("Seek_KenBurnsEffect_MultipleFrames:after InitKenBurnsEffect pKBInitData->eInteractivity=%d",
              eInteractivity);
    session->frameCounter = frame - 1;
    if (frame == 1 || eInteractivity != KB_AUTOMATIC) return session;
    startPan(*session);
    *error = render(*session, frame - 1) ? KB_MORE_FRAMES : KB_SEEK_FAILED;
    return session;
}

int32_t Seek_KenBurnsEffect_SingleFrame(const ICImageDef* picture, int32_t reserved, uint32_t frame,
                                        uint32_t totalFrames, uint32_t eInteractivity, uint32_t, uint32_t width,
                                        uint32_t height, const KBFrameRect* reference, const KBFrameRect* start,
                                        const KBFrameRect* end, ICImageDef* out) {
    if (!hasPixels(picture) || frame == 0 || reserved < 0 || out == nullptr || totalFrames == 0 ||
        lacksRectangle(eInteractivity, reference, start, end)) {
        printf_wy("Failed in Seek_KenBurnsEffect with error ,KB_INVALID_ARGS in file  = %s line no %d", __FILE__,
                  __LINE__);
        return KB_INVALID_ARGS;
    }
    int32_t openError = 0;
    const SessionPtr session(InitKenBurnsEffect(picture, reserved, totalFrames, kSeekDuration, eInteractivity, width,
                                                height, reference, start, end, &openError),
                             DeInitKenBurnsEffect);
    if (!session) return openError;
    printf_wy("Seek_KenBurnsEffect_SingleFrame:after InitKenBurnsEffect pKBInitData->eInteractivity=%d",
              eInteractivity);
    if (eInteractivity != KB_AUTOMATIC) return KB_INVALID_ARGS;
    startPan(*session);
    return renderCopy(*session, frame - 1, *out) ? KB_LAST_FRAME : KB_INVALID_ARGS;
}

int32_t DeInitKenBurnsEffect(KBInitData* session) {
    if (session != nullptr) IF_ZoomEndSession(session->zoomSession);
    wy_free(session);
    return KB_CLOSED;
}
