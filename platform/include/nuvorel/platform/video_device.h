// V4L2 devices, and what the Zelmar4 chips' QMIX scaler adds to that interface. On a device the three calls are open,
// ioctl and close, and they answer as those do: -1 with errno set on failure. One thread at a time may use a
// descriptor.
#pragma once

#include <linux/videodev2.h>

#include <cstdint>

#include "nuvorel/api.h"

/// The QMIX driver's private controls.
enum QmixControl : uint32_t {
    /// Clockwise degrees. At 90 and 270 the frame buffer and the overlay window are given with x and y, and width and
    /// height, exchanged.
    V4L2_CID_QMIX_ROTATION = 0x08000000,
    V4L2_CID_QMIX_OVERLAY_MODE = 0x08000009,
    V4L2_CID_QMIX_DESTINATION = 0x0800000A,  ///< The controlValueOf a QmixAddresses.
    V4L2_CID_QMIX_VERSION = 0x08000015,
};

/// The overlay mode in which the picture goes to memory and not to the screen.
inline constexpr int32_t QMIX_OVLY_NONE_MULTI_BUF = 5;

/// The physical addresses of a picture's planes. The user pointer of a queued buffer points at one of these too.
struct QmixAddresses {
    uint32_t y;
    uint32_t cb;
    uint32_t cr;
};

namespace nuvorel::platform {

/// Opens `devicePath` for reading and writing. The descriptor is the caller's until closeDevice.
NUVOREL_API int openDevice(const char* devicePath);
NUVOREL_API int controlDevice(int descriptor, uint32_t request, void* argument);
NUVOREL_API int closeDevice(int descriptor);

/// A control's value has 32 bits, which hold an address only on a 32-bit system.
/// @return the value by which a driver finds `record`, until this thread asks for another.
NUVOREL_API int32_t controlValueOf(const void* record);

}  // namespace nuvorel::platform
