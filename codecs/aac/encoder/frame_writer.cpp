/*
 * Serialises one block: a header when one is due, an element for each single channel or pair, and
 * the closing elements, padded to a byte. AACEnc_CountBitstream sends the same code into a writer
 * used only for counting, so size and output agree as long as the instance does not change in
 * between. Error-resilient streams share the path but omit element ids, fill elements and the END
 * element.
 */
#include "encoder/frame_writer.h"

#include "encoder/noiseless.h"

namespace nuvorel::aac {
namespace {

constexpr uint32_t kFrameWithConfig = 2;
constexpr uint32_t kVariableRateFullness = 0x7FF;
constexpr uint32_t kOneWindowGroup = 0x7F;
constexpr int kFillHeaderBits = 7;
/// What a block must hold in front of its END element.
constexpr int kLeastBlockBits = 5;

void AACEnc_WriteICSInfo(const AACEncChannelStream& stream, BitWriter& out) {
    out.put(0, 1);  // ics_reserved_bit
    out.put(static_cast<uint32_t>(stream.windowSequence), 2);
    out.put(stream.windowShape, 1);
    out.put(stream.maxSfb, fieldWidths(stream.windowSequence).maxSfb);
    if (isShort(stream.windowSequence)) {
        // Seven set bits join windows two to eight to the group of the window before.
        out.put(kOneWindowGroup, 7);
    } else {
        out.put(0, 1);  // predictor_data_present
    }
}

void AACEnc_WriteTNSData(const TnsRecord& tns, BitWriter& out) {
    constexpr FieldWidths kWidths = fieldWidths(EIGHT_SHORT_SEQUENCE);
    for (const TnsRecord::Filter& filter : tns.filters) {
        out.put(1, kWidths.tnsFilterCount);
        out.put(TnsRecord::kResolution - kTnsLowResolution, 1);
        out.put(tns.length, kWidths.tnsLength);
        out.put(filter.order, kWidths.tnsOrder);
        if (filter.order > 0) out.put(0, 2);  // direction, coef_compress
        for (int i = 0; i < filter.order; ++i) out.put(filter.indices[i], TnsRecord::kResolution);
    }
}

void AACEnc_WriteICS(const AACEncInstance& instance, int channel, bool commonWindow, BitWriter& out) {
    const AACEncChannelStream& stream = instance.streams[channel];
    const bool resilient = instance.config.errorResilient != 0;
    out.put(stream.globalGain, 8);
    if (!commonWindow) AACEnc_WriteICSInfo(stream, out);
    AACEnc_SortBookNumbers(stream, out);
    AACEnc_WriteScalefactors(stream, out);
    out.put(0, 1);  // pulse_data_present
    out.put(stream.tns.present, 1);
    // The resilient syntax puts the TNS data behind the gain control flag, the ordinary one in
    // front of it. The presence bit stays where it is.
    if (stream.tns.present && !resilient) AACEnc_WriteTNSData(stream.tns, out);
    out.put(0, 1);  // gain_control_data_present
    if (stream.tns.present && resilient) AACEnc_WriteTNSData(stream.tns, out);
    AACEnc_DumpSpectralData(stream, out);
}

void writeElementStart(const AACEncInstance& instance, ElementId id, int channel, BitWriter& out) {
    if (!instance.config.errorResilient) out.put(id, kElementIdBits);
    out.put(instance.channelInfo[channel].tag, kTagBits);
}

void AACEnc_WriteSCE(const AACEncInstance& instance, int channel, BitWriter& out) {
    writeElementStart(instance, ID_SCE, channel, out);
    AACEnc_WriteICS(instance, channel, false, out);
}

void AACEnc_WriteLFE(const AACEncInstance& instance, int channel, BitWriter& out) {
    writeElementStart(instance, ID_LFE, channel, out);
    AACEnc_WriteICS(instance, channel, false, out);
}

void AACEnc_WriteCPE(const AACEncInstance& instance, int left, BitWriter& out) {
    const AACEncChannelInfo& info = instance.channelInfo[left];
    writeElementStart(instance, ID_CPE, left, out);
    out.put(info.commonWindow, 1);
    // With a common window the info is written once here, and AACEnc_WriteICS leaves it out of
    // both channels. It is taken from the left stream, as is the length of the mask, so the two
    // streams must then agree on these fields.
    if (info.commonWindow) {
        AACEnc_WriteICSInfo(instance.streams[left], out);
        out.put(info.msMaskPresent, 2);
        const int maskBits = info.msMaskPresent == kMsPerBand ? instance.streams[left].maxSfb : 0;
        for (int band = 0; band < maskBits; ++band) out.put(info.msUsed[band], 1);
    }
    AACEnc_WriteICS(instance, left, info.commonWindow, out);
    AACEnc_WriteICS(instance, info.pairedChannel, info.commonWindow, out);
}

void AACEnc_WriteADTSHeader(const AACEncInstance& instance, int frameBytes, BitWriter& out) {
    const AACEncConfig& config = instance.config;
    out.put(kAdtsSyncWord, 12);
    out.put(config.id, 1);
    out.put(0, 2);  // layer
    out.put(1, 1);  // protection_absent
    out.put(config.id == 0 ? config.objectType - 1 : config.objectType, 2);
    out.put(instance.rateIndex, 4);
    out.put(0, 1);  // private_bit
    out.put(config.channels, 3);
    out.put(0, 4);  // original_copy, home and the two copyright bits
    // The size includes the header's own 56 bits. A counting pass writes 0 here, which takes the
    // same 13 bits and so does not alter the result.
    out.put(frameBytes, 13);
    out.put(kVariableRateFullness, 11);
    out.put(0, 2);  // number_of_raw_data_blocks_in_frame
}

/// Writes the AudioSpecificConfig.
void AACEnc_WriteMPEG4Header(const AACEncInstance& instance, BitWriter& out) {
    const AACEncConfig& config = instance.config;
    out.put(config.objectType, 5);
    out.put(instance.rateIndex, 4);
    out.put(config.channels, 4);
    out.put(0, 2);                             // frameLengthFlag, dependsOnCoreCoder
    out.put(config.errorResilient, 1);         // extensionFlag
    if (config.errorResilient) out.put(0, 6);  // the three resilience flags, extensionFlag3, epConfig
    // Ordinary streams are at 16 bits here. Resilient ones are at 22 and get padded to three
    // bytes.
    out.alignToByte();
}

}  // namespace

void AACEnc_WriteAACFillBits(int bits, BitWriter& out) {
    constexpr int kLargestCount = kFillEscapeCount + UINT8_MAX;
    while (bits >= kFillHeaderBits) {
        // An element takes 7 + 8 * count bits. For 200 bits the count is 24: the length field says
        // 15, the escape byte 9, and 23 zero bytes follow, 199 bits in all. The escape byte uses
        // up one of the 24, hence count - 1.
        const int count = std::min((bits - kFillHeaderBits) / 8, kLargestCount);
        const bool escaped = count >= kFillEscapeCount;
        out.put(ID_FIL, kElementIdBits);
        out.put(std::min(count, kFillEscapeCount), 4);
        if (escaped) out.put(count - kFillEscapeCount, 8);
        out.putZeros(8 * (escaped ? count - 1 : count));
        bits -= kFillHeaderBits + 8 * count;
    }
}

void AACEnc_WriteBitstream(const AACEncInstance& instance, int frameBytes, BitWriter& out) {
    const AACEncConfig& config = instance.config;
    // Resilience is tested first, so such streams carry the configuration header even if
    // headerType asks for ADTS.
    if (config.errorResilient || config.headerType == TOLV_AACENC_HEADER_CONFIG) {
        if (instance.frameCounter == kFrameWithConfig) AACEnc_WriteMPEG4Header(instance, out);
    } else if (config.headerType == TOLV_AACENC_HEADER_ADTS) {
        AACEnc_WriteADTSHeader(instance, frameBytes, out);
    }

    for (int channel = 0; channel < config.channels; ++channel) {
        const AACEncChannelInfo& info = instance.channelInfo[channel];
        if (!info.present) continue;
        if (info.inPair) {
            // The right channel of a pair writes nothing by itself, as its left partner writes
            // both.
            if (info.leftOfPair) AACEnc_WriteCPE(instance, channel, out);
        } else if (info.lfe) {
            AACEnc_WriteLFE(instance, channel, out);
        } else {
            AACEnc_WriteSCE(instance, channel, out);
        }
    }

    if (!config.errorResilient) {
        // With 5 bits or more already written this asks for 6, too few for a fill element, so
        // nothing is added. With 4 it asks for 7 and yields exactly one: the extra 6 round any
        // shortage up to an element.
        AACEnc_WriteAACFillBits(std::max(kLeastBlockBits - out.bitCount(), 0) + kFillHeaderBits - 1, out);
        out.put(ID_END, kElementIdBits);
    }
    out.alignToByte();
}

int AACEnc_CountBitstream(const AACEncInstance& instance) {
    BitWriter counter;
    AACEnc_WriteBitstream(instance, 0, counter);
    return counter.byteCount();
}

}  // namespace nuvorel::aac
