/*
 * Turns a frame's parameters into serial bits and back, and serial bits into packed storage
 * frames. Serial order is parameter after parameter, highest bit first; packed order is a
 * permutation of it for each speech mode. Both are joined at compile time in kLayouts, from which
 * the functions take their widths, counts and bit weights. Apart from storageSizeOf, Bits2prm and
 * PackBits, they index by mode unchecked, so it must not exceed MRDTX.
 */
#include "common/bitstream.h"

#include <algorithm>

#include "common/tables/bit_layouts.h"
#include "services/arithmetic.h"

namespace nuvorel::amrnb {
namespace {

struct Layout {
    size_t parameters = 0;
    int bits = 0;
    std::array<BitWeight, kMaxFrameBits> weights{};
};

constexpr int serialPositionOf(uint32_t mode, int packedBit) {
    return mode == MRDTX ? packedBit : kBitOrder[mode][packedBit];
}

constexpr auto kLayouts = [] {
    std::array<Layout, MRDTX + 1> layouts{};
    for (uint32_t mode = MR475; mode <= MRDTX; ++mode) {
        Layout& layout = layouts[mode];
        std::array<BitWeight, kMaxFrameBits> serial{};
        for (uint8_t parameter = 0; parameter < kMaxParameters && kParameterWidths[mode][parameter] > 0; ++parameter) {
            // The test also decrements, so a width of 3 yields the shifts 2, 1 and 0. A width of 0
            // ends the mode's parameters.
            for (uint8_t left = kParameterWidths[mode][parameter]; left-- > 0;) {
                serial[layout.bits++] = {parameter, left};
            }
            ++layout.parameters;
        }
        // Needs the complete serial list, since a packed bit may come from any position in it.
        for (int bit = 0; bit < layout.bits; ++bit) layout.weights[bit] = serial[serialPositionOf(mode, bit)];
    }
    return layouts;
}();

}  // namespace

std::span<const uint8_t> parameterWidthsOf(AMRNBMode mode) {
    return {kParameterWidths[mode], kLayouts[mode].parameters};
}

int bitCountOf(AMRNBMode mode) {
    return kLayouts[mode].bits;
}

std::span<const BitWeight> bitWeightsOf(AMRNBMode mode) {
    return std::span(kLayouts[mode].weights).first(kLayouts[mode].bits);
}

// The largest frame has 244 bits, hence 31 bytes and the header: kMaxStorageBytes. Types above
// MRDTX are a header alone.
uint32_t storageSizeOf(uint32_t frameType) {
    // The type and mode bits of a SID frame fit into its last byte.
    return 1 + (frameType <= MRDTX ? divideRoundingUp(kLayouts[frameType].bits, 8) : 0);
}

void Prm2bits(AMRNBMode usedMode, Parameters& parameters, int16_t* bits) {
    int16_t* parameter = parameters.data();
    for (const int width : parameterWidthsOf(usedMode)) {
        // Filled from the last word back while the parameter is shifted out: 6 in 3 bits becomes
        // 1, 1, 0.
        for (int i = width - 1; i >= 0; --i, *parameter >>= 1) bits[i] = *parameter & 1;
        bits += width;
        ++parameter;
    }
}

Parameters Bits2prm(AMRNBMode mode, const int16_t* bits) {
    Parameters parameters{};
    if (mode > MRDTX) return parameters;
    int16_t* parameter = parameters.data();
    for (const int width : parameterWidthsOf(mode)) {
        // Any word other than 1 counts as 0.
        for (int i = 0; i < width; ++i) *parameter = *parameter << 1 | (*bits++ == 1 ? 1 : 0);
        ++parameter;
    }
    return parameters;
}

uint32_t PackBits(AMRNBMode usedMode, AMRNBMode mode, AMRNBTxFrameType type, const int16_t* bits,
                  std::span<uint8_t, kMaxStorageBytes> packed) {
    const bool noData = usedMode > MRDTX || (usedMode == MRDTX && type == TX_NO_DATA);
    const uint32_t frameType = noData ? kNoDataFrameType : usedMode;
    const uint32_t size = storageSizeOf(frameType);
    // Clearing comes first because the bits are only ORed in, and the unused end of the last byte
    // must be 0.
    std::fill_n(packed.begin(), size, 0);
    packed[0] = frameType << 3 | kQualityBit;
    if (noData) return size;

    uint32_t position = 8;
    const auto put = [&](uint32_t bit) {
        packed[position / 8] |= (bit & 1) << (7 - position % 8);
        ++position;
    };
    for (int i = 0; i < bitCountOf(usedMode); ++i) put(bits[serialPositionOf(usedMode, i)]);
    if (usedMode == MRDTX) {
        put(type == TX_SID_UPDATE ? 1 : 0);
        // Relies on put to mask all but the lowest bit of the shifted mode.
        for (int i = kModeIndicationBits - 1; i >= 0; --i) put(mode >> i);
    }
    return size;
}

}  // namespace nuvorel::amrnb
