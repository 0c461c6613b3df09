// What the three layers have in common.
#pragma once

#include <array>
#include <cstdint>

#include "stream/header.h"
#include "synthesis/synthesis.h"

namespace nuvorel::mp3 {

inline constexpr int kGranuleSlots = 18;
inline constexpr int kGranuleLines = kGranuleSlots * kSubbands;
/// Thirteen short bands of three windows.
inline constexpr int kMaxBands = 39;

/// The lines of a granule, or its time slots one after another.
using Granule = std::array<int32_t, kGranuleLines>;
using ScaleFactors = std::array<uint16_t, kMaxBands>;

/// Holds nothing from one frame to the next.
struct WorkArea {
    std::array<Granule, kMaxChannels> spectra;
    Granule slots;
    std::array<ScaleFactors, kMaxChannels> scaleFactors;
};

/// Which channels of a stereo stream are put out.
enum class ChannelSelection : int8_t {
    kBoth = -1,
    kLeft = 0,
    kRight = 1,
    kMix = 3,  ///< Their sum in Layer III; the other layers give the left one.
};

/// The frame that a layer is to decode, and where its samples go.
struct Frame {
    const FrameHeader& header;
    ChannelSelection selection;
    WorkArea& work;
    PcmOutput& output;

    bool putsOutBoth() const { return header.channels == 2 && selection == ChannelSelection::kBoth; }
};

inline SlotView slotOf(const Granule& slots, int index) {
    return SlotView(&slots[index * kSubbands], kSubbands);
}

}  // namespace nuvorel::mp3
