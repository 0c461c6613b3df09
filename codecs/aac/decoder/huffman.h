#pragma once

#include <cstdint>
#include <span>

#include "decoder/bit_reader.h"

namespace nuvorel::aac {

int readScalefactorDifference(aac_bit_reader& in);

/// Fills `values`, whose size is a multiple of 4, from a book of 1 to 11. @return false for an escape that is too long.
bool readSpectralValues(aac_bit_reader& in, int book, std::span<int16_t> values);

}  // namespace nuvorel::aac
