/*
 * Lays out, at compile time, the scale-factor bands for each pair of sample rate and block kind,
 * so that a lookup only returns a view of static data.
 */
#include "layer3/bands.h"

#include <algorithm>

#include "services/arithmetic.h"
#include "services/constexpr_math.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kRates = 9;
constexpr int kKinds = 3;
constexpr int kFirstShortBandWhenMixed = 3;
constexpr int kAliasSpill = 8;

struct Layout {
    std::array<Band, kMaxBands> bands{};
    size_t count = 0;

    constexpr void add(int start, int width, int window, int reach) {
        const int limit = std::min(divideRoundingUp(reach, kGranuleSlots), kSubbands);
        bands[count++] = {static_cast<uint16_t>(start), static_cast<uint8_t>(width), static_cast<uint8_t>(window),
                          static_cast<uint8_t>(limit)};
    }
};

constexpr Layout layOut(int rate, BlockKind kind) {
    const auto& longEdges = kLongBandEdges[rate];
    const auto& shortEdges = kShortBandEdges[rate];
    const int firstShort = kind == BlockKind::kLong    ? kShortBands
                           : kind == BlockKind::kMixed ? kFirstShortBandWhenMixed
                                                       : 0;
    Layout layout;
    for (int band = 0; longEdges[band] < kShortWindows * shortEdges[firstShort]; ++band) {
        layout.add(longEdges[band], longEdges[band + 1] - longEdges[band], Band::kLong,
                   longEdges[band + 1] + kAliasSpill);
    }
    for (int band = firstShort; band < kShortBands; ++band) {
        const int width = shortEdges[band + 1] - shortEdges[band];
        for (int window = 0; window < kShortWindows; ++window) {
            layout.add(kShortWindows * shortEdges[band] + window * width, width, window,
                       kShortWindows * shortEdges[band + 1]);
        }
    }
    return layout;
}

constexpr auto kLayouts = constexpr_math::tabulate<Layout, kRates * kKinds>(
    [](int i) { return layOut(i / kKinds, static_cast<BlockKind>(i % kKinds)); });

}  // namespace

Bands tolv_mmc_mp3_bandInfo(int rateIndex, BlockKind kind) {
    const Layout& layout = kLayouts[rateIndex * kKinds + static_cast<int>(kind)];
    return {layout.bands.data(), layout.count};
}

}  // namespace nuvorel::mp3
