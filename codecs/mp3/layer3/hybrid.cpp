/*
 * Turns one channel's lines into 18 time slots of sub-band samples, working in place on a single
 * Spectrum. Reordering gives short blocks the layout that the 12-tap transform reads, the
 * butterflies then mix lines across sub-band boundaries, and the last step uses the lines up. The
 * overlap buffer carries state from granule to granule, so a channel's granules must come in
 * order.
 */
#include "layer3/hybrid.h"

#include <utility>

#include "layer3/imdct.h"

namespace nuvorel::mp3 {
namespace {

constexpr int kLongLines = kGranuleSlots;
constexpr int kShortLines = kLongLines / kShortWindows;
constexpr int kLongSubbandsWhenMixed = 2;
/// The lines' Q format from which the transform leads to the Q22 of the synthesis without a shift.
constexpr int kUnshiftedQ = 23;

/// The alias butterflies (ISO/IEC 11172-3 Table B.9) in Q15.
constexpr int16_t tolv_mmc_mp3_aaCs[] = {28098, 28893, 31117, 32221, 32621, 32740, 32765, 32767};
constexpr int16_t tolv_mmc_mp3_aaCa[] = {-16859, -15458, -10269, -5961, -3099, -1342, -465, -121};

using Lines = std::span<int32_t, kLongLines>;
using Block = std::array<int32_t, 2 * kLongLines>;

// The half that adjoins short blocks has, from its outer edge, 6 zeros, 6 taps of the short sine
// and 6 ones. For kStop, tap 5 is 0, tap 6 is sin(pi / 24) and tap 12 is 1, while taps 18 to 35
// follow the long sine.
constexpr double longWindow(BlockType type, int i) {
    const bool nextToShort = type == (i < kLongLines ? BlockType::kStop : BlockType::kStart);
    if (!nextToShort) return sinPi(2 * i + 1, 4 * kLongLines);
    const int fromEdge = std::min(i, 2 * kLongLines - 1 - i);
    if (fromEdge < kShortLines) return 0;
    return fromEdge < 2 * kShortLines ? sinPi(2 * (fromEdge - kShortLines) + 1, 4 * kShortLines) : 1;
}

/// By block type; a short window has 12 taps. `oddSign` is for every second tap.
constexpr std::array<Block, 4> makeWindows(int oddSign) {
    return constexpr_math::tabulate<Block, 4>([oddSign](int index) {
        const auto type = static_cast<BlockType>(index);
        return constexpr_math::tabulate<int32_t, 2 * kLongLines>([=](int i) {
            const int sign = i % 2 != 0 ? oddSign : 1;
            if (type != BlockType::kShort) return imdct::windowTap(sign * longWindow(type, i), i, kLongLines);
            return i < 2 * kShortLines ? imdct::windowTap(sign * sinPi(2 * i + 1, 4 * kShortLines), i, kShortLines) : 0;
        });
    });
}

constexpr auto tolv_mmc_win = makeWindows(1);
/// The odd sub-bands come out of the polyphase filter bank mirrored in frequency, which these undo.
constexpr auto tolv_mmc_win1 = makeWindows(-1);

Block tolv_mmc_mp3_dct36(Lines lines, const Block& taps) {
    return imdct::windowedTransform<kLongLines, 1>(lines.data(), taps.data());
}

// The windows' 12 samples start at 6, 12 and 18, so neighbours overlap by half and are summed;
// samples 0 to 5 and 30 to 35 stay 0.
Block tolv_mmc_mp3_dct12(Lines lines, const Block& taps) {
    Block block{};
    for (int window = 0; window < kShortWindows; ++window) {
        const auto samples = imdct::windowedTransform<kShortLines, kShortWindows>(&lines[window], taps.data());
        for (int i = 0; i < 2 * kShortLines; ++i) block[kShortLines * (window + 1) + i] += samples[i];
    }
    return block;
}

/// Scales a sub-band's lines up to what the transform can take. Lines beyond 8.0, which only a broken stream has, are
/// clipped. @return their Q format.
int scaleForTransform(Lines lines, int q) {
    const int32_t magnitudes = magnitudeBits(lines);
    const int shift = imdct::kInputBits - static_cast<int>(std::bit_width(static_cast<uint32_t>(magnitudes)));
    if (q + shift >= kUnshiftedQ) [[likely]] {
        shiftAll(lines, shift);
        return q + shift;
    }
    // The limit is in the lines' own format, as clipping comes before the shift. With q = 20 it is
    // (2^26 - 1) >> 3 = 8388607, just under 8.0.
    const int32_t largest = L_shl_dir((1 << imdct::kInputBits) - 1, q - kUnshiftedQ);
    for (int32_t& line : lines) line = L_shl_dir(std::clamp(line, -largest, largest), kUnshiftedQ - q);
    return kUnshiftedQ;
}

const Block& windowOf(BlockType type, int subband) {
    return (subband % 2 == 0 ? tolv_mmc_win : tolv_mmc_win1)[static_cast<int>(type)];
}

/// Adds the first half of a sub-band's IMDCT to `overlap` for the samples, which lie a time slot apart, and leaves the
/// second half there.
void transform(Spectrum& spectrum, int subband, Lines overlap, int32_t* samples) {
    const Lines lines(&spectrum.lines[subband * kLongLines], kLongLines);
    // The transform drops one fractional bit, so lines in Q25 come out in Q24 and need a shift of
    // 2 to reach Q22. The bound keeps the shift defined for all-zero lines, whose format can be
    // far higher.
    const int shift = std::min(scaleForTransform(lines, spectrum.q) - kUnshiftedQ, 31);
    const bool forcedLong = spectrum.info.mixed && subband < kLongSubbandsWhenMixed;
    const BlockType type = forcedLong ? BlockType::kNormal : spectrum.info.blockType;
    const Block block = type == BlockType::kShort ? tolv_mmc_mp3_dct12(lines, windowOf(type, subband))
                                                  : tolv_mmc_mp3_dct36(lines, windowOf(type, subband));
    const auto half = static_cast<int32_t>(1U << shift >> 1);
    // The old overlap must be read before the next loop replaces it. It is in Q22 whatever the
    // granule's own format, so the two halves add directly.
    for (int i = 0; i < kGranuleSlots; ++i) samples[i * kSubbands] = overlap[i] + ((block[i] + half) >> shift);
    for (int i = 0; i < kGranuleSlots; ++i) overlap[i] = (block[kGranuleSlots + i] + half) >> shift;
}

}  // namespace

void reorderShortBands(Spectrum& spectrum, Granule& scratch) {
    if (spectrum.info.kind() == BlockKind::kLong) return;
    scratch = spectrum.lines;
    for (const Band& band : spectrum.bands) {
        if (band.isLong()) continue;
        // Going back over the earlier windows finds the start of the group. With width 4, window 1
        // and start 16, that is 12, and the lines go to 13, 16, 19 and 22.
        const int first = band.start - band.window * band.width + band.window;
        for (int i = 0; i < band.width; ++i) spectrum.lines[first + kShortWindows * i] = scratch[band.start + i];
    }
}

void tolv_mmc_mp3_III_antialias(Spectrum& spectrum) {
    const BlockKind kind = spectrum.info.kind();
    if (kind == BlockKind::kShort) return;
    // Stopping short of the boundary at subbandLimit keeps the sub-bands above it at 0, which the
    // transform step relies on to skip them.
    const int subbands = kind == BlockKind::kMixed ? kLongSubbandsWhenMixed : spectrum.subbandLimit;
    for (int subband = 1; subband < subbands; ++subband) {
        int32_t* const boundary = &spectrum.lines[subband * kLongLines];
#pragma GCC unroll 8
        for (int i = 0; i < static_cast<int>(std::size(tolv_mmc_mp3_aaCs)); ++i) {
            // Both lines are read before either is written, as each result needs both.
            const int32_t lower = boundary[-1 - i];
            const int32_t upper = boundary[i];
            boundary[-1 - i] =
                2 * (product<16>(lower, tolv_mmc_mp3_aaCs[i]) - product<16>(upper, tolv_mmc_mp3_aaCa[i]));
            boundary[i] = 2 * (product<16>(upper, tolv_mmc_mp3_aaCs[i]) + product<16>(lower, tolv_mmc_mp3_aaCa[i]));
        }
    }
}

void tolv_mmc_mp3_III_hybrid(Spectrum& spectrum, Granule& overlap, Granule& slots) {
    for (int subband = 0; subband < kSubbands; ++subband) {
        const Lines earlier(&overlap[subband * kGranuleSlots], kGranuleSlots);
        int32_t* const samples = &slots[placeInSlot(subband)];
        if (subband < spectrum.subbandLimit) {
            transform(spectrum, subband, earlier, samples);
        } else {
            // Zero lines would transform to zeros, so the stored half is the whole output and
            // nothing remains for the next granule.
            for (int i = 0; i < kGranuleSlots; ++i) samples[i * kSubbands] = std::exchange(earlier[i], 0);
        }
    }
    for (int32_t& sample : slots) sample = std::clamp(sample, -kLargestSubbandSample, kLargestSubbandSample);
}

}  // namespace nuvorel::mp3
