#pragma once

#include <array>
#include <cstdint>

#include "common/bit_reader.h"
#include "common/frame.h"

namespace nuvorel::mp3 {

inline constexpr int kShortWindows = 3;

enum class BlockType : uint8_t { kNormal, kStart, kShort, kStop };

/// How a granule is cut into scale-factor bands.
enum class BlockKind : uint8_t { kLong, kShort, kMixed };

/// Of one channel in one granule.
struct GranuleInfo {
    int part23Length;
    int bigValues;   ///< In pairs of lines, as the regions are.
    int globalGain;  ///< With the 1/sqrt(2) of M/S stereo.
    int scalefacCompress;
    int scfsi;  ///< The groups of factors that are kept from the first granule, the first in bit 3.
    BlockType blockType;
    bool mixed;
    std::array<int, 3> tableSelect;
    std::array<int, 2> regionStarts;  ///< Of regions 1 and 2.
    std::array<int, kShortWindows> subblockGain;
    bool preflag;
    int scalefacScale;
    int count1Table;

    BlockKind kind() const {
        return blockType != BlockType::kShort ? BlockKind::kLong : mixed ? BlockKind::kMixed : BlockKind::kShort;
    }
};

struct SideInfo {
    int mainDataBegin;
    std::array<std::array<GranuleInfo, kMaxChannels>, 2> granules;
};

/// @return the bits of main data that the frame itself must supply; negative when the reservoir holds more than all.
int tolv_mmc_mp3_doLayer3_sideinfo(const FrameHeader& header, BitReader& bits, SideInfo& side);

}  // namespace nuvorel::mp3
