// Controls of the stand-ins for the 2-D hardware. Any thread may call them.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "nuvorel/api.h"

namespace nuvorel::host {

/// The libraries and devices of one kind of chip. Each lies in a directory below `nuvorel`, beside this library.
enum class VendorSet { kKelm, kQcom, kZelmar4, kZelmar3 };

/// Says which sets the machine has from now on; at first it has kKelm alone. What is already open stays open.
NUVOREL_API void chooseVendorSets(const std::vector<VendorSet>& sets);

/// Makes one call fail, after `passing` more have passed. `name` is a library's function, "open" for the device, one of
/// its requests ("VIDIOC_QBUF"), or a capability that it is not to report ("V4L2_CAP_STREAMING").
NUVOREL_API void failVendorCall(std::string_view name, size_t passing = 0);

/// @return how often `name` has been called in this process.
NUVOREL_API size_t vendorCallCount(std::string_view name);

/// @return the sizes of the ION and GSL blocks that are allocated now, in the order of their physical addresses.
NUVOREL_API std::vector<size_t> hardwareBlockSizes();

}  // namespace nuvorel::host
