#pragma once

#include <array>
#include <cstdint>

#include "decoder/channel.h"
#include "decoder/headers.h"

namespace nuvorel::aac {

/// The channels of one raw data block, in the order in which they came.
struct RawBlock {
    int channelCount;
    bool isPair;
    uint8_t firstTag;  ///< Of the first single element.
    MidSideInfo midSide;
    std::array<ics_channel_info, kMaxChannels> channels;
};

/// Stops in front of the alignment. An overrun reader ends it with any status.
Status raw_data_block(RawBlock& block, aac_bit_reader& in, const StreamFormat& format);

}  // namespace nuvorel::aac
