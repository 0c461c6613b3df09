// One channel of a raw data block, as it was parsed.
#pragma once

#include <array>
#include <cstdint>

#include "common/bands.h"
#include "common/syntax.h"
#include "common/tns_filter.h"

namespace nuvorel::aac {

/// What the caller said of the stream.
struct StreamFormat {
    int rateIndex;
    uint32_t objectType;
    uint32_t channels;

    bool isErrorResilient() const { return objectType >= kErAacLc; }
};

inline constexpr int kMaxCodedBands = kShortWindows * kMaxShortBands;
/// By group x maxSfb + band.
template <class T>
using PerCodedBand = std::array<T, kMaxCodedBands>;

/// What ics_info says.
struct WindowLayout {
    WindowSequence sequence;
    uint8_t shape;
    int maxSfb;
    int groupCount;
    std::array<uint8_t, kShortWindows> groupLengths;
    const BandLayout* bands;

    int windowCount() const { return isShort(sequence) ? kShortWindows : 1; }
    int codedBands() const { return groupCount * maxSfb; }
};

/// The lines of one band, in each window of a group.
struct CodedBand {
    int index;
    int width;
    int windows;
    int start;         ///< In window order, where the windows lie kShortLength apart.
    int groupedStart;  ///< In the order of the bitstream, where they follow each other.
};

/// Visits the coded bands in the order of the bitstream.
template <class Visit>
void forEachBand(const WindowLayout& layout, Visit visit) {
    const BandLayout& bands = *layout.bands;
    for (int group = 0, index = 0, base = 0; group < layout.groupCount; ++group) {
        const int windows = layout.groupLengths[group];
        for (int band = 0; band < layout.maxSfb; ++band) {
            const int edge = bands.edges[band];
            visit(CodedBand{index++, bands.width(band), windows, base + edge, base + edge * windows});
        }
        base += windows * kShortLength;
    }
}

/// Visits, window by window, the index, the first line and the end of each coded band.
template <class Visit>
void forEachWindowBand(const WindowLayout& layout, Visit visit) {
    const auto edges = layout.bands->edges;
    for (int group = 0, base = 0; group < layout.groupCount; ++group) {
        for (int w = 0; w < layout.groupLengths[group]; ++w, base += kShortLength) {
            for (int band = 0; band < layout.maxSfb; ++band) {
                visit(group * layout.maxSfb + band, base + edges[band], base + edges[band + 1]);
            }
        }
    }
}

struct TnsFilter {
    uint8_t window;
    uint8_t bottomBand;
    uint8_t topBand;
    uint8_t order;  ///< At most kTnsMaxOrder; further coefficients were dropped.
    uint8_t resolution;
    bool downward;
    std::array<int8_t, kTnsMaxOrder> indices;
};

struct ics_channel_info {
    WindowLayout layout;
    PerCodedBand<uint8_t> codebooks;
    PerCodedBand<int16_t> bandValues;  ///< By the codebook: a scalefactor, an intensity position or a noise energy.
    int tnsFilterCount;
    std::array<TnsFilter, kShortWindows> tnsFilters;  ///< A long window has up to three, a short one up to one.
    QuantisedSpectrum quantised;                      ///< In the order of the bitstream.
};

constexpr bool hasSpectralData(int book) {
    return book != ZERO_HCB && book <= ESC_HCB;
}

struct MidSideInfo {
    uint8_t mask;
    PerCodedBand<bool> used;  ///< Set for kMsPerBand.
};

}  // namespace nuvorel::aac
