/*
 * Reads a granule's scale factors as four groups, each with its own bit length. Both public
 * functions derive the lengths from scalefac_compress and leave the reading to one shared routine;
 * they differ in how they look the lengths up and in whether earlier factors may be kept.
 */
#include "layer3/scale_factors.h"

#include <algorithm>

#include "tables/scale_factor_bands.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kGroups = 4;

/// MPEG-1, by the kind of block. The first two groups have the lower bands' length.
constexpr uint8_t kGroupSizes[3][kGroups] = {{6, 5, 5, 5}, {9, 9, 9, 9}, {8, 9, 9, 9}};

using GroupBits = std::array<int, kGroups>;

struct LowRateCoding {
    int row;  ///< Of kLowRateGroupSizes.
    GroupBits bits;
};

constexpr int kRowWithPreflag = 2;

// The lengths are packed as mixed-radix digits: code 399 gives 4, 4, 3 and 3 bits, and code 511
// gives 3 and 2.
LowRateCoding tolv_mmc_mp3_nSlen2(int code) {
    if (code < 400) return {0, {code / 80, code / 16 % 5, code / 4 % 4, code % 4}};
    if (code < 500) return {1, {(code - 400) / 20, (code - 400) / 4 % 5, code % 4, 0}};
    return {kRowWithPreflag, {(code - 500) / 3, (code - 500) % 3, 0, 0}};
}

LowRateCoding tolv_mmc_mp3_iSlen2(int code) {
    if (code < 180) return {3, {code / 36, code / 6 % 6, code % 6, 0}};
    if (code < 244) return {4, {(code - 180) / 16, (code - 180) / 4 % 4, code % 4, 0}};
    return {5, {(code - 244) / 3, (code - 244) % 3, 0, 0}};
}

void readGroups(BitReader& bits, const uint8_t (&sizes)[kGroups], const GroupBits& lengths, int kept,
                ScaleFactors& factors) {
    auto next = factors.begin();
    for (int group = 0; group < kGroups; ++group) {
        // A kept group takes no bits and retains its old factors, but `next` must still move past
        // it.
        if ((kept & 8 >> group) == 0) std::generate_n(next, sizes[group], [&] { return bits.get(lengths[group]); });
        next += sizes[group];
    }
    std::fill(next, factors.end(), 0);
}

}  // namespace

void tolv_mmc_mp3_III_getScaleFactors_1(BitReader& bits, const GranuleInfo& info, ScaleFactors& factors) {
    const auto [lower, upper] = kScaleFactorBits[info.scalefacCompress];
    // Only long blocks reuse factors; scfsi is 0 in the first granule.
    const int kept = info.kind() == BlockKind::kLong ? info.scfsi : 0;
    readGroups(bits, kGroupSizes[static_cast<int>(info.kind())], {lower, lower, upper, upper}, kept, factors);
}

void tolv_mmc_mp3_III_getScaleFactors_2(BitReader& bits, GranuleInfo& info, bool intensity, ScaleFactors& factors) {
    // Intensity coding halves the field because its lowest bit selects the panning step instead.
    const LowRateCoding coding =
        intensity ? tolv_mmc_mp3_iSlen2(info.scalefacCompress / 2) : tolv_mmc_mp3_nSlen2(info.scalefacCompress);
    info.preflag = coding.row == kRowWithPreflag;
    readGroups(bits, kLowRateGroupSizes[coding.row][static_cast<int>(info.kind())], coding.bits, 0, factors);
}

}  // namespace nuvorel::mp3
