#pragma once

#include <string_view>

namespace nuvorel {

/// @return whether curr_target begins with `prefix`.
bool chipNameBeginsWith(std::string_view prefix);

/// @return whether the chip's video codecs lay frames out with strides of 128 and planes of a multiple of 32 rows.
bool chipHasAlignedPlanes();

}  // namespace nuvorel
