#include "layer12/layers.h"
#include "layer12/subband_frame.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kTriplesInPart = 4;

constexpr std::span<const AllocationRun> kMpeg1Tables[] = {tolv_mmc_mp3_alloc_0, tolv_mmc_mp3_alloc_1,
                                                           tolv_mmc_mp3_alloc_2, tolv_mmc_mp3_alloc_3};

/// Which of them, by sample-rate index, channels - 1 and bit-rate index. Both rows of a rate choose by the bit rate
/// of each channel alike.
constexpr uint8_t kTableChoice[3][kMaxChannels][16] = {
    {{0, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
    {{0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {{0, 3, 3, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}, {0, 3, 3, 3, 3, 3, 3, 0, 0, 0, 1, 1, 1, 1, 1, 0}},
};

/// By scale-factor selection: whether a part of the frame has a new scale factor.
constexpr bool kPartHasFactor[4][kFrameParts] = {
    {true, true, true}, {true, false, true}, {true, false, false}, {true, true, false}};

constexpr int kForbiddenBitRate = 15;
/// kbit/s of MPEG-1 Layer II, by bit-rate index.
constexpr auto& kBitRates = tolv_mmc_mp3_bitrate_123[0][1];

/// A free-format frame serves a rate that the table may lack: each of its channels goes as a single channel at the
/// highest rate of the table that it reaches, or at the lowest. Lengths are compared rather than rates, which the
/// lengths only give rounded: a frame at a rate of the table is exactly as long as that rate makes it.
int singleChannelIndexOf(const FrameHeader& header) {
    const int unpadded = header.frameLength - header.padding;
    int index = 1;
    while (index + 1 < kForbiddenBitRate &&
           unpadded >= unpaddedFrameLength(header, header.channels * kBitRates[index + 1])) {
        ++index;
    }
    return index;
}

}  // namespace

std::span<const AllocationRun> allocationTableOf(const FrameHeader& header) {
    if (header.isLowRate()) return tolv_mmc_mp3_alloc_4;
    const auto& choice = kTableChoice[header.rateIndex];
    if (header.isFreeFormat()) return kMpeg1Tables[choice[0][singleChannelIndexOf(header)]];
    return kMpeg1Tables[choice[header.channels - 1][header.bitRateIndex]];
}

void tolv_mmc_mp3_doLayer2(const Frame& frame, BitReader& bits) {
    SubbandFrame bands(frame, bits, allocationTableOf(frame.header));
    uint8_t selections[kSubbands][kMaxChannels] = {};
    bands.forEachCoded([&](int subband, int channel) { selections[subband][channel] = bits.get(2); });
    bands.forEachCoded([&](int subband, int channel) {
        for (int part = 0; part < kFrameParts; ++part) {
            if (kPartHasFactor[selections[subband][channel]][part]) bands.readScaleFactor(subband, channel, part);
        }
    });
    for (int triple = 0; triple < kFrameParts * kTriplesInPart; ++triple) bands.decodeSlots<3>(triple / kTriplesInPart);
}

}  // namespace nuvorel::mp3
