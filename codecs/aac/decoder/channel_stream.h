// The syntax of one channel. What passes here is safe to index with.
#pragma once

#include "decoder/channel.h"
#include "decoder/headers.h"

namespace nuvorel::aac {

Status ics_info(WindowLayout& layout, aac_bit_reader& in, const StreamFormat& format);

/// With `commonWindow`, the channel's layout has been read already.
Status individual_channel_stream(ics_channel_info& channel, aac_bit_reader& in, const StreamFormat& format,
                                 bool commonWindow);

}  // namespace nuvorel::aac
