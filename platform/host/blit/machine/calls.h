#pragma once

#include <string_view>

#include "nuvorel/api.h"

namespace nuvorel::blit {

/// Counts a call to a stand-in. @return false when a test has asked for this call to fail.
NUVOREL_API bool admitCall(std::string_view name);

}  // namespace nuvorel::blit
