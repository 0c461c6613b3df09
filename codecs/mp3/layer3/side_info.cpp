/*
 * Parses the side information in stream order, so each read depends on the ones before it having
 * taken exactly their bits. Fields are brought into the form the decoder uses: regions become pair
 * offsets, and the M/S factor goes into the gain.
 */
#include "layer3/side_info.h"

#include <algorithm>

#include "layer3/bands.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kGranulePairs = kGranuleLines / 2;

void readSwitchedWindow(const FrameHeader& header, BitReader& bits, GranuleInfo& info) {
    info.blockType = static_cast<BlockType>(bits.get(2));
    info.mixed = bits.flag();
    for (int region = 0; region < 2; ++region) info.tableSelect[region] = bits.get(5);
    for (int& gain : info.subblockGain) gain = bits.get(3);
    // Region 0 is three short bands or eight long ones, and region 1 is the rest.
    const int lines = info.blockType == BlockType::kShort ? kShortWindows * kShortBandEdges[header.rateIndex][3]
                                                          : kLongBandEdges[header.rateIndex][8];
    // Region 1 ends with the granule, so region 2 is empty and its table stays 0.
    info.regionStarts = {lines / 2, kGranulePairs};
}

void readNormalWindow(const FrameHeader& header, BitReader& bits, GranuleInfo& info) {
    for (int& table : info.tableSelect) table = bits.get(5);
    const int region1 = bits.get(4) + 1;
    // The sum can reach 16 + 7 + 1 = 24, which would index past the last band edge.
    const int region2 = std::min<int>(region1 + bits.get(3) + 1, kLongBands);
    info.regionStarts = {kLongBandEdges[header.rateIndex][region1] / 2, kLongBandEdges[header.rateIndex][region2] / 2};
}

GranuleInfo readGranule(const FrameHeader& header, BitReader& bits) {
    GranuleInfo info{};
    info.part23Length = bits.get(12);
    // Nine bits can hold 511, more pairs than a granule has.
    info.bigValues = std::min<int>(bits.get(9), kGranulePairs);
    // A gain step is 2^(1/4), so two steps down are 1/sqrt(2).
    info.globalGain = static_cast<int>(bits.get(8)) - (header.hasMidSide() ? 2 : 0);
    info.scalefacCompress = bits.get(header.isLowRate() ? 9 : 4);
    (bits.flag() ? readSwitchedWindow : readNormalWindow)(header, bits, info);
    // The low rates have no such bit, and the short circuit keeps it from being consumed.
    info.preflag = !header.isLowRate() && bits.flag();
    info.scalefacScale = bits.get(1);
    info.count1Table = bits.get(1);
    return info;
}

}  // namespace

int tolv_mmc_mp3_doLayer3_sideinfo(const FrameHeader& header, BitReader& bits, SideInfo& side) {
    side.mainDataBegin = bits.get(header.isLowRate() ? 8 : 9);
    const int privateBits = header.isLowRate() ? header.channels : header.channels == 1 ? 5 : 3;
    bits.skip(privateBits);
    std::array<int, kMaxChannels> scfsi{};
    for (int channel = 0; channel < header.channels && !header.isLowRate(); ++channel) scfsi[channel] = bits.get(4);

    int mainBits = 0;
    for (int granule = 0; granule < header.granules(); ++granule) {
        for (int channel = 0; channel < header.channels; ++channel) {
            GranuleInfo& info = side.granules[granule][channel] = readGranule(header, bits);
            if (granule == 1) info.scfsi = scfsi[channel];
            mainBits += info.part23Length;
        }
    }
    // mainDataBegin counts bytes: 3000 bits of parts with 100 bytes in the reservoir leave 2200.
    return mainBits - 8 * side.mainDataBegin;
}

}  // namespace nuvorel::mp3
