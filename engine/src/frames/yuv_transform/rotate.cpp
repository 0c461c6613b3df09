/*
 * Rotates NV12 pictures by a quarter turn either way or by a half turn, and describes a contiguous
 * buffer as the two planes this needs. Both planes go through the same loops, which walk the
 * output and look up the source of each cell. A half turn onto its own buffer swaps opposite cells
 * instead.
 */
#include <algorithm>
#include <cstring>

#include "frames/picture.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_transform.h"

using namespace nuvorel::frames;

namespace {

enum class Turn { kRight, kLeft, kHalf };

/// A plane as cells of `kBytes` that move as units: Y samples or chroma pairs.
template <int kBytes>
Samples<kBytes> cellsOf(const NV12PlaneDef& plane) {
    // The plane's width counts bytes, so a chroma row of 640 holds 320 pairs.
    return {plane.pac_data + plane.offset, static_cast<int>(plane.width / kBytes), static_cast<int>(plane.height),
            static_cast<ptrdiff_t>(plane.stride)};
}

template <Turn kTurn, int kBytes>
const uint8_t& sourceOf(Samples<kBytes> in, int x, int y) {
    // For an input 4 wide and 3 high, output cell (0, 0) comes from (0, 2), the bottom left, on a
    // right turn and from (3, 0), the top right, on a left turn.
    if constexpr (kTurn == Turn::kRight) return in.at(y, in.height - 1 - x);
    if constexpr (kTurn == Turn::kLeft) return in.at(in.width - 1 - y, x);
    return in.at(in.width - 1 - x, in.height - 1 - y);
}

template <Turn kTurn, int kBytes>
void turnCells(Samples<kBytes> in, Samples<kBytes> out) {
    // Limits the loops to what both sides hold. A larger output keeps its old content beyond the
    // turned picture.
    const int width = std::min(out.width, kTurn == Turn::kHalf ? in.width : in.height);
    const int height = std::min(out.height, kTurn == Turn::kHalf ? in.height : in.width);
    // A quarter turn reads down columns. In strips, the cache lines that it touches serve the following rows too.
    const int strip = kTurn == Turn::kHalf ? width : 64;
    for (int left = 0; left < width; left += strip) {
        const int right = std::min(left + strip, width);
        for (int y = 0; y < height; ++y) {
            for (int x = left; x < right; ++x) std::memmove(&out.at(x, y), &sourceOf<kTurn>(in, x, y), kBytes);
        }
    }
}

template <Turn kTurn>
PixelResult turn(const NV12PlaneDef in[2], const NV12PlaneDef out[2]) {
    turnCells<kTurn>(cellsOf<1>(in[0]), cellsOf<1>(out[0]));
    turnCells<kTurn>(cellsOf<2>(in[1]), cellsOf<2>(out[1]));
    return kDone;
}

template <int kBytes>
void turnHalfInPlace(Samples<kBytes> cells) {
    for (int top = 0, bottom = cells.height - 1; top <= bottom; ++top, --bottom) {
        // The middle row of an odd height is its own partner, so swapping stops halfway; going on
        // would undo it. In a row of 5, cells 0 and 1 swap with 4 and 3.
        const int count = top == bottom ? cells.width / 2 : cells.width;
        for (int x = 0; x < count; ++x) {
            uint8_t* cell = &cells.at(x, top);
            std::swap_ranges(cell, cell + kBytes, &cells.at(cells.width - 1 - x, bottom));
        }
    }
}

void logOutputBuffer(const NV12PlaneDef& out) {
    printf_wy("pPlaneOut->pac_data %p", static_cast<void*>(out.pac_data));
}

}  // namespace

void prepareYUVNV12ImagePlane(NV12PlaneDef planes[2], uint32_t width, uint32_t height, uint8_t* buffer, uint32_t stride,
                              uint32_t rows) {
    // The chroma starts after `rows` rows, which may exceed the visible height: 1088 rows at a
    // stride of 1920 put it at byte 2088960.
    planes[0] = {width, height, 0, stride, buffer};
    planes[1] = {width, height / 2, 0, stride, buffer + size_t{rows} * stride};
}

// Input and output must not overlap, or cells would be overwritten before they are read. The same
// holds for the left turn.
int32_t WY_Rotate90RightNV12(uint32_t, const NV12PlaneDef in[2], NV12PlaneDef out[2]) {
    return turn<Turn::kRight>(in, out);
}

int32_t WY_Rotate90LeftNV12(uint32_t, const NV12PlaneDef in[2], NV12PlaneDef out[2]) {
    return turn<Turn::kLeft>(in, out);
}

int32_t WY_Rotate180NV12(uint32_t, const NV12PlaneDef in[2], NV12PlaneDef out[2]) {
    logOutputBuffer(out[0]);
    // In place, the sizes and the chroma plane are taken from the output alone, so both arguments
    // must describe the same picture.
    if (cellsOf<1>(in[0]).first == cellsOf<1>(out[0]).first) {
        turnHalfInPlace(cellsOf<1>(out[0]));
        turnHalfInPlace(cellsOf<2>(out[1]));
    } else {
        turn<Turn::kHalf>(in, out);
    }
    logOutputBuffer(out[0]);
    return kDone;
}
