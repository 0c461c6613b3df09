// What Layers I and II share: each sub-band of each channel has a uniform quantiser and its scale factors.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/bit_reader.h"
#include "common/frame.h"
#include "tables/allocations.h"

namespace nuvorel::mp3 {

/// Layer II has a scale factor for each third of a frame.
inline constexpr int kFrameParts = 3;

class SubbandFrame {
public:
    /// Reads the allocation. Sub-bands beyond the table are silent.
    SubbandFrame(const Frame& frame, BitReader& bits, std::span<const AllocationRun> table);

    /// Calls visit(subband, channel) for those that have samples, in the order of the stream.
    template <class Visit>
    void forEachCoded(Visit visit) const {
        for (int subband = 0; subband < limit_; ++subband) {
            for (int channel = 0; channel < frame_.header.channels; ++channel) {
                if (bands_[subband][channel].levels != 0) visit(subband, channel);
            }
        }
    }

    /// Reads a scale factor, which holds from `part` to the end of the frame.
    void readScaleFactor(int subband, int channel, int part);

    /// Reads, requantises and synthesises the next kSlots time slots: 1 in Layer I, 3 in Layer II.
    template <int kSlots>
    void decodeSlots(int part);

private:
    struct Band {
        uint16_t levels;
        std::array<uint8_t, kFrameParts> scaleFactors;
    };

    const Frame& frame_;
    BitReader& bits_;
    int limit_ = 0;
    /// From this sub-band on, the channels share allocation and samples.
    int bound_;
    std::array<std::array<Band, kMaxChannels>, kSubbands> bands_{};
};

}  // namespace nuvorel::mp3
