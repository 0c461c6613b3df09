// The elements that carry no sound. They are stepped over; dynamic range control is not applied.
#pragma once

#include "decoder/headers.h"

namespace nuvorel::aac {

void data_stream_element(aac_bit_reader& in);
Status fill_element(aac_bit_reader& in);

}  // namespace nuvorel::aac
