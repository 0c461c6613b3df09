/*
 * Decides whether a frame or a job can be worked on before a pixel is touched. The checks build on
 * one another: isFeasible asks isUsable about the source and isWritable about the target, and
 * isWritable asks isUsable again. One table of plane shapes serves both the laying out of gapless
 * frames and the check of their memory. The checks run from cheap to costly and bound the sides
 * first, so that later sums and products stay small.
 */
#include "blit/core/job.h"

#include "blit/machine/memory.h"

namespace nuvorel::blit {
namespace {

constexpr int kSmallestSide = 2;
constexpr int kLargestSide = 4096;

struct PlaneShape {
    int rowBytes = 0;  ///< 0 for a plane that the format lacks.
    int rows = 0;
};

// Planes that the format lacks keep rowBytes 0, which ends the loop in isUsable. A 100x50 kRgb565
// frame gives {200, 50} and two empty shapes.
std::array<PlaneShape, 3> shapesOf(Format format, int width, int height) {
    switch (format) {
        case Format::kNv12:
        case Format::kTiledNv12: return {{{width, height}, {width, height / 2}}};
        case Format::kI420: return {{{width, height}, {width / 2, height / 2}, {width / 2, height / 2}}};
        case Format::kRgb565: return {{{width * 2, height}}};
        case Format::kRgba: return {{{width * 4, height}}};
    }
    return {};
}

bool isHandled(int side) {
    return side >= kSmallestSide && side <= kLargestSide;
}

// Subtracting the side from the frame, rather than adding it to x or y, keeps a huge offset from
// overflowing.
bool holds(const Frame& frame, const Rect& rect) {
    return isHandled(rect.width) && isHandled(rect.height) && rect.x >= 0 && rect.y >= 0 &&
           rect.x <= frame.width - rect.width && rect.y <= frame.height - rect.height;
}

bool canScale(int from, int to, const Limits& limits) {
    return from <= to * limits.shrink && to <= from * limits.growth;
}

}  // namespace

Frame Frame::gapless(Format format, int width, int height, const std::array<uint8_t*, 3>& addresses) {
    Frame frame{format, width, height, {}};
    // The planes stay null for such a width, and isUsable refuses the frame later; the row sizes
    // are not computed, as they could overflow.
    if (!isHandled(width)) return frame;
    const auto shapes = shapesOf(format, width, height);
    for (size_t i = 0; i < shapes.size(); ++i) frame.planes[i] = {addresses[i], shapes[i].rowBytes};
    return frame;
}

bool isUsable(const Frame& frame) {
    if (!isHandled(frame.width) || !isHandled(frame.height)) return false;
    const auto shapes = shapesOf(frame.format, frame.width, frame.height);
    for (size_t i = 0; i < shapes.size() && shapes[i].rowBytes > 0; ++i) {
        const Plane& plane = frame.planes[i];
        // 64 bits wide, so that the product with the stride cannot overflow.
        uint64_t rows = shapes[i].rows;
        if (frame.format == Format::kTiledNv12) {
            if (plane.stride % kTileWidth != 0) return false;
            // Tiles are stored whole, so 1080 rows take up (1080 + 31) / 32 * 32 = 1088.
            rows = (rows + kTileHeight - 1) / kTileHeight * kTileHeight;
        }
        // The stride is compared first, which also keeps a negative one out of the unsigned
        // product.
        if (plane.stride < shapes[i].rowBytes || !isReachable(plane.data, rows * plane.stride)) return false;
    }
    return true;
}

bool isWritable(const Frame& frame, const Rect& window) {
    return (frame.format == Format::kNv12 || frame.format == Format::kRgb565) && isUsable(frame) &&
           holds(frame, window);
}

bool isFeasible(const Job& job, const Limits& limits) {
    // Scaling is measured before the turn: a 1920x1080 crop turned by 90 degrees into a 1080x1920
    // window keeps its size.
    const Rect unturned = isSideways(job.degrees) ? job.window.transposed() : job.window;
    return (job.degrees == 0 || job.degrees == 180 || isSideways(job.degrees)) && isUsable(job.source) &&
           holds(job.source, job.crop) && isWritable(job.target, job.window) &&
           canScale(job.crop.width, unturned.width, limits) && canScale(job.crop.height, unturned.height, limits);
}

}  // namespace nuvorel::blit
