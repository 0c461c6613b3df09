// Stands in for libC2D2.so.
#include "nuvorel/platform/c2d.h"

#include <map>
#include <optional>
#include <vector>

#include "blit/core/blitter.h"
#include "blit/machine/calls.h"
#include "blit/machine/memory.h"

using namespace nuvorel::blit;

namespace {

enum Status : int32_t { kOk = 0, kNotSupported = 1, kFailed = 2, kBadArgument = 3 };

// With 256 either way, a side of 4096 can shrink to 16 but not to 15, as 15 * 256 = 3840.
constexpr Limits kLimits{256, 256};
constexpr int kStrideAlignment = 32;

/// A job; or, with a colour, the filling of its window.
struct Drawing {
    // A filling uses only the target and the window; source and crop stay empty.
    Job job;
    std::optional<uint32_t> colour;
};

// A surface can carry several use bits and so serve as source and target. The queue holds copies
// of the frames, so a source surface may be destroyed before c2dFinish, but its memory must last
// until then.
struct Surface {
    uint32_t use;
    Frame frame;
    std::vector<Drawing> queued;
};

std::map<uint32_t, Surface> surfaces;
// Ids start at 1, which leaves 0 free to mark an object without a source surface.
uint32_t lastId = 0;
Blitter blitter;

// An id that exists but lacks the wanted use is treated like an unknown one.
Surface* surfaceFor(uint32_t use, uint32_t id) {
    const auto found = surfaces.find(id);
    return found != surfaces.end() && (found->second.use & use) != 0 ? &found->second : nullptr;
}

/// The engine goes by GPU addresses alone.
Plane planeOf(const C2dPlane& plane) {
    // A misaligned stride, or an address outside all blocks, ends in a null pointer, which
    // isUsable refuses when the surface is created.
    return plane.stride % kStrideAlignment == 0 ? Plane{memoryAt(plane.gpuAddress).data(), plane.stride} : Plane{};
}

/// These two answer an empty frame for a format that the engine lacks.
Frame frameOf(const C2dRgbSurface& surface) {
    // An empty frame has sides of 0 and fails isUsable, so callers need no separate error path.
    if (surface.format != C2D_COLOR_FORMAT_565_RGB) return {};
    return {Format::kRgb565, surface.width, surface.height, {planeOf(surface.pixels)}};
}

Frame frameOf(const C2dYuvSurface& surface) {
    Frame frame{Format::kNv12, surface.width, surface.height, {planeOf(surface.planes[0]), planeOf(surface.planes[1])}};
    switch (surface.format) {
        case C2D_COLOR_FORMAT_420_NV12: break;
        // The flag changes only how the bytes are arranged; the two planes are the same as for
        // plain NV12.
        case C2D_COLOR_FORMAT_420_NV12 | C2D_FORMAT_MACROTILED: frame.format = Format::kTiledNv12; break;
        case C2D_COLOR_FORMAT_420_I420:
            frame.format = Format::kI420;
            frame.planes[2] = planeOf(surface.planes[2]);
            break;
        default: return {};
    }
    return frame;
}

std::optional<int> degreesOf(uint32_t rotation) {
    switch (rotation) {
        case C2D_ROTATE_0: return 0;
        case C2D_ROTATE_90: return 90;
        case C2D_ROTATE_180: return 180;
        case C2D_ROTATE_270: return 270;
        default: return std::nullopt;
    }
}

// Object rectangles come in units of 1 / kC2dPixel of a pixel; the division drops any fraction.
Rect pixelsOf(const C2dRect& rect) {
    return {rect.x / kC2dPixel, rect.y / kC2dPixel, rect.width / kC2dPixel, rect.height / kC2dPixel};
}

std::optional<Drawing> drawingOf(const C2dObject& object, const Frame& target, int degrees) {
    // Without a target rectangle the drawing covers the whole target.
    Job job{{}, {}, target, {0, 0, target.width, target.height}, degrees};
    if ((object.configMask & C2D_USE_TARGET_RECT) != 0) {
        // The target rectangle is given as it lies before the turn. At 90 degrees, one at x 0, y
        // 16 of 100x50 becomes a window at x 16, y 0 of 50x100.
        job.window = isSideways(degrees) ? pixelsOf(object.targetRect).transposed() : pixelsOf(object.targetRect);
    }
    if (object.surfaceId == 0) {
        // A filling has no crop, so the scaling limits do not apply and a writable window is
        // enough.
        return isWritable(target, job.window) ? std::optional(Drawing{job, object.foregroundColour}) : std::nullopt;
    }

    const Surface* source = surfaceFor(C2D_SOURCE, object.surfaceId);
    if (source == nullptr) return std::nullopt;
    job.source = source->frame;
    job.crop = (object.configMask & C2D_USE_SOURCE_RECT) != 0 ? pixelsOf(object.sourceRect)
                                                              : Rect{0, 0, job.source.width, job.source.height};
    // Checked here, at drawing time, since Blitter::run takes only feasible jobs and c2dFinish
    // does not check again.
    return isFeasible(job, kLimits) ? std::optional(Drawing{job, std::nullopt}) : std::nullopt;
}

}  // namespace

int32_t c2dCreateSurface(uint32_t* id, uint32_t use, uint32_t type, const void* definition) {
    if (!admitCall(__func__)) return kFailed;
    // An unknown type leaves this frame empty, and it is refused below like an unknown format.
    Frame frame;
    if (type == C2D_SURFACE_RGB) frame = frameOf(*static_cast<const C2dRgbSurface*>(definition));
    if (type == C2D_SURFACE_YUV) frame = frameOf(*static_cast<const C2dYuvSurface*>(definition));
    if (!isUsable(frame)) return kBadArgument;
    *id = ++lastId;
    // The GPU addresses were resolved to host pointers above and are not looked up again, so the
    // memory must stay allocated for as long as the surface is drawn from or to.
    surfaces[*id] = {use, frame, {}};
    return kOk;
}

int32_t c2dDestroySurface(uint32_t id) {
    if (!admitCall(__func__)) return kFailed;
    return surfaces.erase(id) != 0 ? kOk : kBadArgument;
}

int32_t c2dDraw(uint32_t target, uint32_t rotation, const C2dRect* scissor, uint32_t maskId, uint32_t colourKey,
                const C2dObject* objects, uint32_t count) {
    if (!admitCall(__func__)) return kFailed;
    // Refused before anything is queued, so earlier drawings survive.
    if (scissor != nullptr || maskId != 0 || colourKey != 0) return kNotSupported;
    Surface* surface = surfaceFor(C2D_TARGET, target);
    const std::optional<int> degrees = degreesOf(rotation);
    if (surface == nullptr || !degrees) return kBadArgument;

    // The objects form a linked list, and count says how much of it to use. A list that ends early
    // is an error, while objects beyond count are ignored.
    for (; count > 0; --count, objects = objects->next) {
        const auto drawing = objects != nullptr ? drawingOf(*objects, surface->frame, *degrees) : std::nullopt;
        if (!drawing) {
            // One bad object discards the target's whole queue, including drawings accepted by
            // earlier calls.
            surface->queued.clear();
            return kBadArgument;
        }
        // No pixel changes until c2dFinish.
        surface->queued.push_back(*drawing);
    }
    return kOk;
}

// An unknown target is refused before admitCall, so it does not count as a call. The drawings run
// in the order they were queued, and later ones paint over earlier ones.
int32_t c2dFinish(uint32_t target) {
    Surface* surface = surfaceFor(C2D_TARGET, target);
    if (surface == nullptr) return kBadArgument;
    const bool admitted = admitCall(__func__);
    // Emptying the queue makes the loop below do nothing, so a failed call leaves the target as it
    // was and nothing for the next one.
    if (!admitted) surface->queued.clear();
    for (const auto& [job, colour] : surface->queued) {
        if (colour) {
            fill(job.target, job.window, *colour);
        } else {
            blitter.run(job);
        }
    }
    surface->queued.clear();
    return admitted ? kOk : kFailed;
}

// The media engine insists that these four exist, and calls none of them.
extern "C" {

NUVOREL_API int32_t c2dReadSurface() {
    return kNotSupported;
}
NUVOREL_API int32_t c2dWriteSurface() {
    return kNotSupported;
}
NUVOREL_API int32_t c2dFillSurface() {
    return kNotSupported;
}
NUVOREL_API int32_t c2dFlush() {
    return kNotSupported;
}
}
