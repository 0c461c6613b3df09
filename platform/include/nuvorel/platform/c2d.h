// libC2D2.so: the QCOM chips' 2-D engine, which draws between surfaces in GSL memory. One thread at a time may call it.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

enum C2dFormat : uint32_t {
    C2D_COLOR_FORMAT_565_RGB = 0xB,
    C2D_COLOR_FORMAT_420_NV12 = 0x98,
    C2D_COLOR_FORMAT_420_I420 = 0xAD,
    /// A flag for NV12: each plane is made of tiles of 32 rows of 64 bytes, left to right and top to bottom.
    C2D_FORMAT_MACROTILED = 0x10000,
};

enum C2dSurfaceUse : uint32_t { C2D_SOURCE = 1, C2D_TARGET = 2 };

/// Says which of the two records below defines a surface.
enum C2dSurfaceType : uint32_t { C2D_SURFACE_RGB = 9, C2D_SURFACE_YUV = 11 };

/// Clockwise. At 90 and 270 degrees, target rectangles are given with x and y, and width and height, exchanged.
enum C2dRotation : uint32_t {
    C2D_ROTATE_0 = 0,
    C2D_ROTATE_90 = 12,
    C2D_ROTATE_180 = 8,
    C2D_ROTATE_270 = 4,
};

/// Bits of an object's mask. Without its bit, a rectangle is the whole surface.
enum C2dConfig : uint32_t { C2D_USE_SOURCE_RECT = 0x1, C2D_USE_TARGET_RECT = 0x10 };

struct C2dPlane {
    uint8_t* hostAddress;
    uint32_t gpuAddress;
    int32_t stride;
};

struct C2dRgbSurface {
    uint32_t format;
    int32_t width;
    int32_t height;
    C2dPlane pixels;
};

struct C2dYuvSurface {
    uint32_t format;
    int32_t width;
    int32_t height;
    C2dPlane planes[3];
};

/// One pixel in the 16.16 fixed point of a C2dRect.
inline constexpr int32_t kC2dPixel = 0x10000;

struct C2dRect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct C2dObject {
    uint32_t surfaceId;         ///< 0 fills the target rectangle with the colour.
    uint32_t foregroundColour;  ///< Alpha in the top byte, then R, G, B or Y, Cb, Cr as the target has them.
    uint32_t configMask;
    C2dRect sourceRect;
    C2dRect targetRect;
    const C2dObject* next;
};

// All answer 0 on success.
extern "C" {

/// The surface is the caller's to destroy, and its memory must outlive it. The definition is not kept.
NUVOREL_API int32_t c2dCreateSurface(uint32_t* id, uint32_t use, uint32_t type, const void* definition);
NUVOREL_API int32_t c2dDestroySurface(uint32_t id);
/// Queues `count` chained objects, which are not kept. The target is complete only after c2dFinish.
NUVOREL_API int32_t c2dDraw(uint32_t target, uint32_t rotation, const C2dRect* scissor, uint32_t maskId,
                            uint32_t colourKey, const C2dObject* objects, uint32_t count);
NUVOREL_API int32_t c2dFinish(uint32_t target);
}
