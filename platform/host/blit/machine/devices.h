// The device /dev/NAME exists when a chosen set holds its driver, NAME.so.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

namespace nuvorel::blit {

/// The state behind one open descriptor.
class Driver {
public:
    virtual ~Driver() = default;

    /// @return 0, or the errno of the failure.
    virtual int control(uint32_t request, void* argument) = 0;
};

/// @return the record for which platform::controlValueOf last gave this thread `value`, or null.
NUVOREL_API const void* recordAt(int32_t value);

}  // namespace nuvorel::blit

/// What a driver's library exports. The result is the caller's.
extern "C" NUVOREL_API nuvorel::blit::Driver* createDriver();
