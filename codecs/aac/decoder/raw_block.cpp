/*
 * Reads one raw data block into a RawBlock, which holds up to two single elements or one pair.
 * raw_data_block resets the count, then readElement dispatches the elements by id until the end
 * element, a refusal or an overrun. Elements that carry no channel leave the RawBlock as it is.
 */
#include "decoder/raw_block.h"

#include "decoder/ancillary.h"
#include "decoder/channel_stream.h"

namespace nuvorel::aac {
namespace {

Status single_lfe_channel_element(RawBlock& block, aac_bit_reader& in, const StreamFormat& format) {
    if (block.channelCount == kMaxChannels) return TOLV_AACDEC_BAD_CHANNEL_COUNT;
    const auto tag = static_cast<uint8_t>(in.read(kTagBits));
    if (block.channelCount == 0) block.firstTag = tag;
    // The channel is counted before it is read, so one that fails is included in channelCount.
    return individual_channel_stream(block.channels[block.channelCount++], in, format, false);
}

Status channel_pair_element(RawBlock& block, aac_bit_reader& in, const StreamFormat& format) {
    if (block.channelCount > 0) return TOLV_AACDEC_PAIR_AFTER_CHANNEL;
    block.channelCount = kMaxChannels;
    block.isPair = true;
    // Without a common window the stream has no mask, and the one of the last block would remain.
    block.midSide.mask = kMsOff;
    auto& [left, right] = block.channels;

    in.skip(kTagBits);
    const bool commonWindow = in.flag();
    if (commonWindow) {
        if (const Status status = ics_info(left.layout, in, format)) return status;
        // The stream holds a common layout once, so the right channel gets its copy before its own
        // data is read.
        right.layout = left.layout;
        block.midSide.mask = in.read(2);
        if (block.midSide.mask == kMsPerBand) {
            for (bool& used : std::span(block.midSide.used).first(left.layout.codedBands())) used = in.flag();
        }
    }
    if (const Status status = individual_channel_stream(left, in, format, commonWindow)) return status;
    return individual_channel_stream(right, in, format, commonWindow);
}

Status readElement(ElementId id, RawBlock& block, aac_bit_reader& in, const StreamFormat& format) {
    program_config ignored;
    switch (id) {
        case ID_SCE:
        case ID_LFE: return single_lfe_channel_element(block, in, format);
        case ID_CPE: return channel_pair_element(block, in, format);
        case ID_CCE: return TOLV_AACDEC_COUPLING_ELEMENT;
        case ID_PCE: return program_config_element(ignored, in);
        case ID_FIL: return fill_element(in);
        case ID_DSE: data_stream_element(in); break;
        case ID_END: break;
    }
    return TOLV_AACDEC_OK;
}

}  // namespace

Status raw_data_block(RawBlock& block, aac_bit_reader& in, const StreamFormat& format) {
    block.channelCount = 0;
    block.isPair = false;
    if (format.isErrorResilient()) {
        if (format.channels == 0 || format.channels > kMaxChannels) return TOLV_AACDEC_BAD_CHANNEL_COUNT;
        // Error resilient streams carry no element ids, so the channel count alone picks the
        // element.
        return readElement(format.channels == 1 ? ID_SCE : ID_CPE, block, in, format);
    }
    for (;;) {
        const auto id = static_cast<ElementId>(in.read(kElementIdBits));
        const Status status = readElement(id, block, in, format);
        // The overrun test ends a block that was cut off before its end element; the status may
        // then still be OK.
        if (status != TOLV_AACDEC_OK || id == ID_END || in.overrun()) return status;
    }
}

}  // namespace nuvorel::aac
