/*
 * Turns a packed frame into codec parameters for two layouts. Both share unpack and differ in
 * where they find a given bit, which they pass in as a function. The caller's array must hold
 * kMaxParameters values, and `sidMode` is written for SID frames alone.
 */
#include <algorithm>

#include "common/bitstream.h"
#include "nuvorel/amrnb_decoder.h"

using namespace nuvorel::amrnb;

namespace {

/// Reads the parameters and, from a SID frame, its type bit. `bitAt` gives the frame's bits after its header.
template <class BitAt>
AMRNBRxFrameType unpack(uint32_t frameType, int16_t* parameters, BitAt bitAt) {
    std::fill_n(parameters, kMaxParameters, 0);
    if (frameType > MRDTX) return frameType == kNoDataFrameType ? RX_NO_DATA : RX_SPEECH_BAD;

    uint32_t position = 0;
    for (const BitWeight weight : bitWeightsOf(static_cast<AMRNBMode>(frameType))) {
        // The bits arrive in the order of the weights and are gathered by OR, which is why the
        // array is cleared first.
        parameters[weight.parameter] |= bitAt(position++) << weight.shift;
    }
    if (frameType != MRDTX) return RX_SPEECH_GOOD;
    return bitAt(position) == 1 ? RX_SID_UPDATE : RX_SID_FIRST;
}

}  // namespace

uint32_t DecoderMMS(int16_t* parameters, const uint8_t* frame, AMRNBRxFrameType* type, AMRNBMode* sidMode,
                    int16_t* quality) {
    // Position 0 is the top bit of the byte after the header, and position 9 is the bit worth 64
    // in frame[2].
    const auto bitAt = [frame](uint32_t position) { return frame[1 + position / 8] >> (7 - position % 8) & 1; };
    const uint32_t frameType = frameTypeOf(frame[0]);
    *quality = (frame[0] & kQualityBit) != 0 ? 1 : 0;
    *type = unpack(frameType, parameters, bitAt);
    if (frameType == MRDTX) {
        uint32_t mode = 0;
        // The count starts at 1 to step over the SID type bit.
        for (int i = 1; i <= kModeIndicationBits; ++i) mode = mode << 1 | bitAt(bitCountOf(MRDTX) + i);
        *sidMode = static_cast<AMRNBMode>(mode);
    }
    return frameType;
}

uint32_t Decoder3GPP(int16_t* parameters, const uint8_t* frame, AMRNBRxFrameType* type, AMRNBMode* sidMode) {
    constexpr uint32_t kHeaderBits = 4;
    constexpr int kSidModeByte = 5;
    const uint32_t frameType = frame[0] & ((1U << kHeaderBits) - 1);
    *type = unpack(frameType, parameters, [frame](uint32_t position) {
        // Bytes fill from the low end here: position 0 is bit 4 of frame[0], and position 4 is bit
        // 0 of frame[1].
        return frame[(kHeaderBits + position) / 8] >> (kHeaderBits + position) % 8 & 1;
    });
    if (frameType == MRDTX) *sidMode = static_cast<AMRNBMode>(frame[kSidModeByte]);
    return frameType;
}
