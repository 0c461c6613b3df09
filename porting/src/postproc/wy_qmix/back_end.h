// What the conversions of the Zelmar4 back end need of its state.
#pragma once

#include <cstdint>

#include "services/heap.h"

namespace nuvorel::postproc {

struct QmixDevice {
    int dev_fd = 0;  ///< 0 while the device is closed.
    uint32_t hw_ver = 0;
    uint32_t totallength = 0;  ///< Of the ION region.

    bool isOpen() const { return dev_fd != 0; }
};

const QmixDevice& qmixDevice();

/// A place in the ION region, as the processor and as the device address it.
struct QmixArea {
    uint8_t* bytes = nullptr;
    uint32_t physicalAddress = 0;
};

struct QmixSurface : HeapAllocated {
    uint32_t slot = 0;
    QmixArea destination;
    QmixArea source;
};

}  // namespace nuvorel::postproc
