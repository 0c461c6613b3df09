// The road of one raw data block. It is parsed whole before any channel's history is touched.
#include "decoder/context.h"
#include "decoder/spectral_tools.h"
#include "decoder/tns.h"

using namespace nuvorel::aac;

namespace {

using Decoder = TOLV_MPEG4AACDecContext;

Status parseBlock(Decoder& decoder, aac_bit_reader& in) {
    StreamState& stream = decoder.stream;
    // An ADTS frame may hold several blocks. Only the first call for a frame reads a header; later
    // calls go straight on to the next block.
    if (decoder.isAdts && stream.blocksLeft == 0) {
        if (!find_sync_word(in)) return TOLV_AACDEC_NO_SYNC;
        stream.adts = adts_frame(in);
        stream.blocksLeft = stream.adts.blockCount;
    }
    if (const Status status = raw_data_block(*decoder.block, in, decoder.format)) return status;
    in.alignToByte();
    if (decoder.isAdts) {
        // Only frames of several blocks carry a check word after each block.
        if (stream.adts.hasCrc && stream.adts.blockCount > 1) in.skip(kAdtsCheckWordBits);
        --stream.blocksLeft;
    }
    return TOLV_AACDEC_OK;
}

/// Two single elements may come in either order; the one with the remembered tag keeps slot 0.
/// @return the slot of the block's first channel.
int firstSlot(StreamState& stream, const RawBlock& block) {
    if (block.isPair || block.channelCount == 0) return 0;
    if (!stream.firstTag) stream.firstTag = block.firstTag;
    // If tag 0 was remembered and a block brings tags 1 and 0, its first channel gets slot 1 and
    // its second slot 0. A lone element takes slot 0 whatever its tag, so its overlap continues
    // there.
    return block.channelCount == 2 && block.firstTag != *stream.firstTag ? 1 : 0;
}

/// `order` lists the block's channels by their slot.
void reconstructSpectra(Decoder& decoder, std::span<const int> order) {
    const RawBlock& block = *decoder.block;
    auto& spectra = decoder.work->spectra;
    // Both spectra must be complete before mid/side decoding combines them.
    for (const int channel : order) dec_quant_to_spec(block.channels[channel], spectra[channel]);
    if (block.isPair) ms_decode(block.midSide, block.channels[0], block.channels[1], spectra[0], spectra[1]);
    for (const int channel : order) {
        // The noise state runs on from channel to channel and block to block, so the order of
        // these calls affects the output.
        pns_decode(block.channels[channel], spectra[channel], decoder.stream.noiseState);
        // Intensity derives the second channel from the first, so it must come before the TNS of
        // either channel. A pair is always visited as 0, 1.
        if (block.isPair && channel == 0) is_decode(block.midSide, block.channels[1], spectra[0], spectra[1]);
        tns_decode_frame(block.channels[channel], decoder.format.objectType, spectra[channel]);
    }
}

void myOutputToPCM(const Decoder& decoder, std::span<const int32_t, kFrameLength> samples, int slot, int16_t* pcm) {
    if (decoder.block->channelCount == 2) {
        // The first channel of a pair goes to the even places. Two single elements are placed the
        // other way round, slot 0 at the odd ones.
        out16bit(samples, pcm + (decoder.block->isPair ? slot : 1 - slot), 2);
    } else if (decoder.duplicateMono) {
        out16bit(samples, pcm, 2);
        out16bit(samples, pcm + 1, 2);
    } else {
        out16bit(samples, pcm, 1);
    }
}

void synthesise(Decoder& decoder, int16_t* pcm) {
    const RawBlock& block = *decoder.block;
    const int first = firstSlot(decoder.stream, block);
    // Maps slots to channels. Histories belong to slots, while spectra and layouts belong to the
    // block's channels. A block without channels leaves every history alone and yields no samples.
    const std::array<int, kMaxChannels> order{first, 1 - first};
    reconstructSpectra(decoder, std::span(order).first(block.channelCount));

    for (int slot = 0; slot < block.channelCount; ++slot) {
        const auto samples = ifilter_bank(block.channels[order[slot]].layout, decoder.work->spectra[order[slot]],
                                          decoder.stream.slots[slot], decoder.work->filterBank);
        myOutputToPCM(decoder, samples, slot, pcm);
    }
    decoder.outputChannels = block.channelCount == 1 && decoder.duplicateMono ? 2 : block.channelCount;
    decoder.sampleCount = decoder.outputChannels * kFrameLength;
}

Status fail(Decoder& decoder, Status status, int16_t* pcm) {
    // Makes the next ADTS call search for a header instead of continuing inside a broken frame.
    decoder.stream.blocksLeft = 0;
    decoder.sampleCount = 0;
    if (!decoder.muteErrors) return status;
    // Silence takes the size of the last output. The limit bounds the write, since before the
    // first block the number comes from the configuration.
    decoder.outputChannels = std::min<uint32_t>(decoder.outputChannels, kMaxChannels);
    decoder.sampleCount = decoder.outputChannels * kFrameLength;
    std::fill_n(pcm, decoder.sampleCount, 0);
    return TOLV_AACDEC_OK;
}

}  // namespace

int32_t TOLV_MPEG4AACDecode(TOLV_MPEG4AACDecContext* handle, const uint8_t* data, uint32_t length, int16_t* pcm,
                            uint32_t* consumed) {
    if (consumed == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    *consumed = 0;
    if (handle == nullptr || !handle->block || data == nullptr || pcm == nullptr) return TOLV_AACDEC_BAD_HANDLE;

    aac_bit_reader in(data, length);
    Status status = parseBlock(*handle, in);
    // Overrides any other status, because fields beyond the end were read as zeros. The count
    // below is at least 1 unless `length` is 0, so a caller that repeats after an error moves on.
    if (in.overrun()) status = TOLV_AACDEC_TRUNCATED;
    *consumed = std::min(std::max<uint32_t>(in.processedBits() / 8, 1), length);

    if (status == TOLV_AACDEC_OK) {
        synthesise(*handle, pcm);
    } else {
        status = fail(*handle, status, pcm);
    }
    // Stores what is returned, so a muted error is recorded as OK.
    return handle->status = status;
}
