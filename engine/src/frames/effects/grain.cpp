// Film grain on YUV. The two layouts have different looks: a fixed noise table for one, rand() for the other.
#include "frames/effects/grain.h"

#include <algorithm>
#include <cstdlib>

#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "nuvorel/yuv_image_effect_yuv.h"
#include "services/constexpr_math.h"

using namespace nuvorel::frames;
using nuvorel::constexpr_math::tabulate;

// Loaded once when a picture starts and stored once when it ends, so successive pictures continue
// through the table. Being atomic, it can be used from several threads without a data race.
std::atomic<uint32_t> nuvorel::frames::gs32RandIndx_1 = 0;

namespace {

/// 15-bit noise from a linear congruential generator.
constexpr auto gs16Rand_1 = tabulate<int16_t, 2048>([state = uint32_t{1}](int) mutable {
    // The state carries over from entry to entry, so the values depend on the indices being
    // visited in order. The first step gives 2745024, whose upper half is 41.
    state = state * 214013U + 2531011U;
    return (state >> 16) & 0x7FFF;
});

constexpr uint32_t kIndexStepPerBlock = 3;
// The mask, 2046, wraps the index and clears its lowest bit, so a pair starts at an even entry and
// ends at 2047 at the latest. Indices 0, 3, 6 and 9 select the pairs at 0, 2, 6 and 8.
constexpr uint32_t kNoisePairMask = gs16Rand_1.size() - 2;

/// @return -64..63.
int grainOf(int noise) {
    return (noise >> 8) - 64;
}

/// The noise also picks the sample that it changes; where it points past the plane, that is the block's own.
void addChromaGrain(Samples<2> in, Samples<2> out, int column, int row, int noise) {
    // On a 160x120 plane, noise 5000 picks column 40 of row 31, whereas 20000 would mean row 125
    // and so keeps the block's own position.
    if (noise / in.width < in.height) {
        column = noise % in.width;
        row = noise / in.width;
    }
    // The halved grain is -32..31. A sum below zero is mirrored instead of cut off: 10 - 32
    // becomes 22.
    out.at(column, row) = static_cast<uint8_t>(std::abs(std::min(in.at(column, row) + grainOf(noise) / 2, 255)));
}

void addTableGrain(const ICImageDef& input, const ICImageDef& output) {
    copyPixels(input, output, yuvBytes(input));
    const SemiPlanar in = semiPlanar(input);
    const SemiPlanar out = semiPlanar(output);
    uint32_t index = gs32RandIndx_1;
    for (int row = 0; row < in.cb.height; ++row) {
        for (int column = 0; column < in.cb.width; ++column, index += kIndexStepPerBlock) {
            const int firstNoise = gs16Rand_1[index & kNoisePairMask];
            const int secondNoise = gs16Rand_1[(index & kNoisePairMask) + 1];
            const int first = grainOf(firstNoise);
            const int second = grainOf(secondNoise);
            const int x = 2 * column;
            const int y = 2 * row;
            // One sample stands for each row of the block. Both are read before the writes, which
            // matters when input and output share pixels. Top 100, bottom 90 and grains 20 and -10
            // give 120, 105 above 80, 75.
            const int top = in.luma.at(x, y);
            const int bottom = in.luma.at(x + 1, y + 1);
            out.luma.at(x, y) = saturate(top + first);
            out.luma.at(x + 1, y) = saturate(top + (first + second) / 2);
            out.luma.at(x, y + 1) = saturate(bottom + second);
            out.luma.at(x + 1, y + 1) = saturate(bottom + (second - first) / 2);
            if (column % 2 == 0) {
                addChromaGrain(in.cb, out.cb, column, row, firstNoise);
            } else {
                addChromaGrain(in.cr, out.cr, column, row, secondNoise);
            }
        }
    }
    gs32RandIndx_1 = index;
}

void addDrawnGrain(Planar picture, uint32_t amplitude, bool alsoToChroma) {
    const auto add = [](uint8_t& sample, int grain) { sample = saturate(sample + grain); };
    for (int row = 0; row < picture.cb.height; ++row) {
        for (int column = 0; column < picture.cb.width; ++column) {
            // This draw serves the top-left luma sample and, if chroma is included, both chroma
            // samples. The bottom-right luma sample gets its own draw; the other two stay
            // unchanged.
            const int grain = drawNoise(amplitude);
            add(picture.luma.at(2 * column, 2 * row), grain);
            add(picture.luma.at(2 * column + 1, 2 * row + 1), drawNoise(amplitude));
            if (!alsoToChroma) continue;
            add(picture.cb.at(column, row), grain);
            add(picture.cr.at(column, row), grain);
        }
    }
}

}  // namespace

int32_t YUV_GenerateRandomNoiseType_LinePack(const ICImageDef* in, ICImageDef* out) {
    return applyEffectIfEven(in, out, addTableGrain);
}

int32_t YUV_GenerateRandomNoiseType(const ICImageDef* in, ICImageDef* out, uint32_t amplitude) {
    return applyEffect(in, out, [amplitude](const ICImageDef& input, const ICImageDef& output) {
        copyPixels(input, output, yuvBytes(input));
        // Chroma gets grain when input and output are the same pixels; with separate buffers it is
        // copied unchanged.
        addDrawnGrain(planar(output), amplitude, input.imgPtr == output.imgPtr);
    });
}
