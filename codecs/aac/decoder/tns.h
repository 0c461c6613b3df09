#pragma once

#include <cstdint>

#include "decoder/channel.h"

namespace nuvorel::aac {

/// Runs the channel's temporal noise shaping filters over its spectrum, in place.
void tns_decode_frame(const ics_channel_info& channel, uint32_t objectType, Spectrum& spectrum);

}  // namespace nuvorel::aac
