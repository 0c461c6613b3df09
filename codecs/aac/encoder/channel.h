// What the stages of the encoder hand to each other about one channel.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>

#include "common/bands.h"
#include "common/syntax.h"
#include "common/tns_filter.h"

namespace nuvorel::aac {

using SampleFrame = std::array<int16_t, kFrameLength>;
template <class T>
using PerBand = std::array<T, kMaxLongBands>;
/// A coefficient of a window stands for itself times 2^-exponent. A long block uses the first.
using WindowExponents = std::array<int16_t, kShortWindows>;

/// Each short window has one upward filter with uncompressed coefficients; long blocks have none.
struct TnsRecord {
    static constexpr int kResolution = 4;

    struct Filter {
        int order;
        std::array<int8_t, kTnsMaxShortOrder> indices;
    };

    bool present = false;
    int startBand = 0;
    int stopBand = 0;
    int length = 0;  ///< In bands, counted down from the top of the window.
    std::array<Filter, kShortWindows> filters{};
};

/// One individual channel stream. All windows of a short block form one group.
struct AACEncChannelStream {
    WindowSequence windowSequence = ONLY_LONG_SEQUENCE;
    uint8_t windowShape = 0;
    bool pendingAttack = false;
    int maxSfb = 0;
    std::array<uint16_t, kMaxLongBands + 1> bandOffsets{};  ///< Into the grouped spectrum.
    PerBand<int16_t> scalefactors{};                        ///< The scale offsets, until the rate loop is done.
    int globalGain = 0;                                     ///< The gain being tried, until the rate loop is done.
    int previousGlobalGain = 0;                             ///< The gain that the rate loop settled on last.
    PerBand<uint8_t> codebooks{};
    PerBand<int16_t> bandBits{};
    int spectralBits = 0;
    TnsRecord tns;
    bool silent = true;
    QuantisedSpectrum* quantised = nullptr;

    int windowCount() const { return isShort(windowSequence) ? kShortWindows : 1; }

    template <class Lines>
    auto bandOf(Lines& lines, int band) const {
        return std::span(lines).subspan(bandOffsets[band], bandOffsets[band + 1] - bandOffsets[band]);
    }
};

/// The place of a channel among the elements of a raw data block.
struct AACEncChannelInfo {
    uint8_t tag = 0;
    bool present = false;
    bool inPair = false;
    bool leftOfPair = false;
    uint8_t pairedChannel = 0;
    bool commonWindow = false;
    bool lfe = false;
    uint8_t msMaskPresent = 0;
    std::bitset<kMaxLongBands> msUsed;
};

}  // namespace nuvorel::aac
