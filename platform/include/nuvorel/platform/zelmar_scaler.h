// The Zelmar chips' scalers in exclusive mode: mblit (libzelmarmblit.so) and the older QMIX (libzelmarqmix.so), which
// are driven alike. Pictures must lie in ION memory. One thread at a time may use a handle.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

/// The most that one run can change the length of a side.
inline constexpr int32_t kZelmarLargestShrink = 16;
inline constexpr int32_t kZelmarLargestGrowth = 8;

enum ZelmarFormat : int32_t {
    ZELMAR_FORMAT_RGBA = 1,
    ZELMAR_FORMAT_RGB565 = 4,
    ZELMAR_FORMAT_YU12 = 0x11F,
    ZELMAR_FORMAT_NV12 = 0x120,  ///< The only one that is written.
};

/// Clockwise.
enum ZelmarTransform : uint32_t {
    ZELMAR_ROTATE_0 = 0,
    ZELMAR_ROTATE_90 = 4,
    ZELMAR_ROTATE_180 = 3,
    ZELMAR_ROTATE_270 = 7,
};

inline constexpr uint32_t kZelmarMappedMemory = 2;

/// A picture as it lies in memory, whatever the rotation, and the rectangle of it to read or write.
struct ZelmarImage {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
    int32_t fw;  ///< The full width, which is also the distance between rows; a multiple of 16.
    int32_t fh;
    int32_t format;  ///< A ZelmarFormat.
    uint8_t* yAddress;
    uint8_t* uAddress;
    uint8_t* vAddress;
    uint32_t rotation;  ///< A ZelmarTransform; the destination's counts.
    uint32_t cacheable;
    uint32_t drmMode;
    uint32_t narrowRgb;
    int32_t acquireFence;  ///< -1 for none.
    int32_t releaseFence;  ///< A run stores a descriptor here, which is the caller's to close.
    uint32_t memoryType;
};

// A frame takes config, run, wait and stop, in this order; each answers 0, or a negative number on failure. Creation
// answers a handle that is the caller's to destroy, or null.
extern "C" {

NUVOREL_API void* zelmar_mbt_create_exclusive(int32_t device, int32_t mode, int32_t outputMode, int32_t allowDrm);
NUVOREL_API void zelmar_mbt_destroy(void* handle);
NUVOREL_API int32_t zelmar_mbt_config_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination);
NUVOREL_API int32_t zelmar_mbt_run_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination);
NUVOREL_API int32_t zelmar_mbt_wait_frame_done_exclusive(void* handle);
NUVOREL_API int32_t zelmar_mbt_stop_exclusive(void* handle);

// QMIX may also write to rows of the destination below its rectangle.
NUVOREL_API void* zelmar_qmix_create_exclusive(int32_t device, int32_t mode, int32_t outputMode, int32_t allowDrm);
NUVOREL_API void zelmar_qmix_destroy(void* handle);
NUVOREL_API int32_t zelmar_qmix_config_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination);
NUVOREL_API int32_t zelmar_qmix_run_exclusive(void* handle, ZelmarImage* source, ZelmarImage* destination);
NUVOREL_API int32_t zelmar_qmix_wait_frame_done_exclusive(void* handle);
NUVOREL_API int32_t zelmar_qmix_stop_exclusive(void* handle);
}
