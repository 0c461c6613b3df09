#pragma once

#include <optional>

#include "common/bit_reader.h"

namespace nuvorel::mp3 {

/// Looks for a Xing or Info tag behind the header that starts `frame`, which has passed tolv_mmc_mp3_headCheck.
/// @return the length of the tag's frame without its padding, 0 in free format; none for an audio frame.
std::optional<int> tolv_mp3_GetVbrTag(ByteSpan frame);

}  // namespace nuvorel::mp3
