// Lomo and old film: one tone curve, fading towards the corners.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"

using namespace nuvorel::frames;

namespace {

/// An S-shaped tone curve that deepens the shadows.
constexpr std::array<uint8_t, 256> LUT = {
    0,   0,   0,   0,   0,   0,   1,   1,   1,   1,   2,   2,   2,   3,   3,   3,   4,   4,   5,   5,   6,   6,
    7,   7,   8,   8,   9,   9,   10,  11,  11,  12,  13,  14,  14,  15,  16,  17,  18,  18,  19,  20,  21,  22,
    23,  24,  25,  26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  38,  39,  40,  41,  42,  44,  45,  46,
    47,  49,  50,  51,  53,  54,  55,  57,  58,  60,  61,  62,  64,  65,  67,  68,  70,  72,  73,  75,  76,  78,
    79,  81,  83,  84,  86,  88,  89,  91,  93,  95,  96,  98,  100, 102, 104, 105, 107, 109, 111, 112, 114, 116,
    118, 119, 121, 123, 124, 126, 128, 129, 131, 133, 134, 136, 137, 139, 140, 142, 144, 145, 147, 148, 150, 151,
    153, 154, 156, 157, 159, 160, 162, 163, 164, 166, 167, 169, 170, 171, 173, 174, 175, 177, 178, 179, 181, 182,
    183, 185, 186, 187, 188, 190, 191, 192, 193, 194, 196, 197, 198, 199, 200, 201, 202, 204, 205, 206, 207, 208,
    209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 220, 221, 222, 223, 223, 224, 225, 226, 227, 228, 229,
    229, 230, 231, 232, 233, 233, 234, 235, 235, 236, 237, 238, 238, 239, 240, 240, 241, 241, 242, 243, 243, 244,
    244, 245, 245, 246, 246, 247, 247, 248, 248, 249, 249, 250, 250, 250, 251, 251, 251, 252, 252, 252, 253, 253,
    253, 253, 254, 254, 254, 254, 254, 255, 255, 255, 255, 255, 255, 255};

/// The darkening of one block, in Q22.
struct Gain {
    // 1 << 22 stands for full brightness, which leaves a level unchanged.
    int32_t value;

    // The largest luma product, 255 * 2^22, still fits an int. Levels may be negative, as chroma
    // offsets are, and the shift then rounds down: at half gain 200 gives 100 and -5 gives -3.
    int of(int level) const { return (level * value) >> 22; }
};

/// Calls `visit(column, row, gain)` for every 2x2 block.
template <class Visit>
void forEachFadedBlock(Plane luma, Visit visit) {
    const auto lossAlong = [](int side) {
        return [side, scale = falloffScale(side)](int block) {
            // Distance from the centre, equal for mirrored blocks: a side of 8 gives 3, 1, 1, 3
            // for its four blocks.
            const uint32_t distance = std::abs(side / 2 - 1 - 2 * block);
            return static_cast<int32_t>((scale * distance * distance) >> 1);
        };
    };
    const auto lossOfColumn = lossAlong(luma.width);
    const auto lossOfRow = lossAlong(luma.height);
    for (int row = 0; row < luma.height / 2; ++row) {
        for (int column = 0; column < luma.width / 2; ++column) {
            // Neither loss can pass 2^29, so the light never goes below zero.
            const int32_t light = (1 << 30) - lossOfColumn(column) - lossOfRow(row);
            // Light is in Q30, and dropping 8 bits gives the Q22 of Gain. Without that,
            // multiplying by a level would overflow.
            visit(column, row, Gain{light >> 8});
        }
    }
}

// Reads only `picture` and writes only `working`. One gain serves the four luma samples and the
// chroma pair of a block, so brightness and colour fade together.
void lomo(const ICImageDef& picture, const ICImageDef& working) {
    constexpr int kGreenCast = 10;
    // Stretches the distance from neutral by 11/8: 148 gives 20 * 11 >> 3 = 27. The result runs
    // from -176 to 174, which is why the sums below need saturate.
    const auto intensified = [](int chroma) { return ((chroma - kNeutralChroma) * 11) >> 3; };
    const SemiPlanar in = semiPlanar(picture);
    const SemiPlanar out = semiPlanar(working);
    forEachFadedBlock(in.luma, [=](int column, int row, Gain gain) {
        forEachPixelOfBlock(column, row, [&](int x, int y) { out.luma.at(x, y) = gain.of(LUT[in.luma.at(x, y)]); });
        // The gain scales the offset from neutral and not the stored sample, so dark corners drift
        // towards grey instead of taking on a tint.
        out.cb.at(column, row) = saturate(kNeutralChroma + gain.of(intensified(in.cb.at(column, row))));
        // The cast is subtracted before the gain and fades with it: neutral Cr becomes 118 at full
        // gain but 123 at half.
        out.cr.at(column, row) = saturate(kNeutralChroma + gain.of(intensified(in.cr.at(column, row)) - kGreenCast));
    });
}

// Draws vertical lines at random places. Column, length and top are drawn in that order from the
// shared std::rand state, so changing the order changes the pattern for a given seed.
void scratch(Plane luma) {
    constexpr int kScratches = 16;
    constexpr uint8_t kScratchLuma = 5;
    for (int count = 0; count < kScratches; ++count) {
        const int x = std::rand() % (luma.width - 1);
        const int length = std::rand() % (luma.height - 1);
        const int top = std::rand() % (luma.height - 1);
        // DrawLine does not clip, so the lower end is limited here: with height 100, top 90 and
        // length 50 the line stops at row 99.
        DrawLine(luma.first, x, top, x, std::min(top + length, luma.height - 1), luma.width, luma.height, kScratchLuma);
    }
}

// Scratches go in before the fade and so pass through the tone curve as well: their luma of 5 maps
// to 0, which makes them black at any gain.
void oldFilm(const ICImageDef& picture, const ICImageDef& working) {
    constexpr int kBrightnessPercent = 75;
    copyPixels(picture, working, pixelCount(picture));
    clearChroma(working);
    const Plane luma = lumaOf(working);
    scratch(luma);
    forEachFadedBlock(luma, [luma](int column, int row, Gain gain) {
        forEachPixelOfBlock(column, row, [&](int x, int y) {
            // Each sample is read and replaced once, so working in place is fine. White at full
            // gain ends at 255 * 75 / 100 = 191.
            luma.at(x, y) = static_cast<uint8_t>(gain.of(LUT[luma.at(x, y)]) * kBrightnessPercent / 100);
        });
    });
}

}  // namespace

int32_t Lomo_YUV_LinePack(ICImageDef* picture) {
    printf_wy("LOMO effect entered\n");
    if (!hasPixels(picture)) return kRefused;
    if (!isEvenSized(*picture)) {
        printf_wy("Odd dimension for lomo");
        return kRefused;
    }
    if (applyThroughWorkingPicture(*picture, yuvBytes(*picture), lomo) == kRefused) {
        printf_wy("Runtime memory Allocation failed");
        return kRefused;
    }
    printf_wy("End of lomo func");
    return kDone;
}

int32_t Old_Film_Effect(ICImageDef* picture) {
    return hasPixelsOfEvenSize(picture) ? applyThroughWorkingPicture(*picture, yuvBytes(*picture), oldFilm) : kRefused;
}

// Bresenham's line with both ends included. The height is ignored and nothing is clipped, so the
// caller must keep both ends inside the plane.
void DrawLine(uint8_t* plane, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t stride, int32_t, uint8_t value) {
    struct Direction {
        int32_t length;
        ptrdiff_t step;
    };
    Direction major{std::abs(y1 - y0), y1 < y0 ? -stride : stride};
    Direction minor{std::abs(x1 - x0), x1 < x0 ? -1 : 1};
    // The loop takes one step along the longer axis each time, so that axis has to be `major`
    // whichever direction the line runs.
    if (minor.length > major.length) std::swap(major, minor);

    ptrdiff_t position = ptrdiff_t{y0} * stride + x0;
    plane[position] = value;
    // The sign tells when a sideways step is due. From (0,0) to (4,2) it starts at 0, and the line
    // visits (1,1), (2,1), (3,2) and (4,2). For a vertical line it stays negative, so x never
    // moves.
    int32_t error = 2 * minor.length - major.length;
    for (int32_t count = 0; count < major.length; ++count) {
        if (error >= 0) {
            position += minor.step;
            error -= 2 * major.length;
        }
        position += major.step;
        error += 2 * minor.length;
        plane[position] = value;
    }
}
