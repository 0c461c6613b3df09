/*
 * Runs the YUV effects on painted or random pictures and compares them with results worked out
 * independently: by formula, by ffmpeg, or by replaying the same random draws. Where the planar,
 * semi-planar and in-place forms of an effect agree, one expected picture serves them all,
 * repacked for the other layout. Some effects depend on process-wide state, namely the grain
 * index, the random seed and the cartoon table. Tests set the index and the seed before they rely
 * on them, while the cartoon test needs to start before its table exists.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdlib>

#include "frames/effects/grain.h"
#include "nuvorel/wys_util.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "nuvorel/yuv_image_effect_yuv.h"
#include "pictures.h"
#include "support/allocation_watch.h"
#include "support/log_capture.h"
#include "support/signal.h"

namespace nuvorel::test {
namespace {

using testing::Each;
using testing::ElementsAre;
using Effect = int32_t (*)(const ICImageDef*, ICImageDef*);
using InPlaceEffect = int32_t (*)(ICImageDef*);

// Works on a copy, so the caller can still compare with the original or run the next effect on it.
Picture inPlace(InPlaceEffect effect, const Picture& in) {
    Picture picture = in;
    EXPECT_EQ(effect(&picture), 1);
    return picture;
}

TEST(YuvEffects, TonesMapEverySampleInBothLayoutsAndInPlace) {
    // On 16 by 16 pixels this gives each value from 0 to 255 exactly once, so the comparison
    // covers the complete luma mapping.
    const Painter ramp = [](int x, int y) { return 16 * y + x; };
    const Painter cb = [](int column, int row) { return 9 * column + row; };
    const Painter cr = [](int column, int row) { return 255 - column - 20 * row; };
    const auto inverse = [](const Painter& painter) -> Painter {
        return [painter](int x, int y) { return 255 - painter(x, y); };
    };
    // The threshold itself stays: 130 remains 130, while 131 becomes 124. Chroma is expected
    // unchanged.
    const Painter solarized = [&](int x, int y) { return ramp(x, y) <= 130 ? ramp(x, y) : 255 - ramp(x, y); };
    const struct {
        Effect planar;
        InPlaceEffect preview;
        Effect semiPlanar;
        Painter luma, cb, cr;
    } cases[] = {
        {GreyScale_YUV, GreyScale_YUV_Preview, GreyScale_YUV_LinePack, ramp, flat(128), flat(128)},
        {Sepia_YUV, Sepia_YUV_Preview, Sepia_YUV_LinePack, ramp, flat(95), flat(164)},
        {YUV_Solarize, YUV_Solarize_Preview, YUV_Solarize_Linepack, solarized, cb, cr},
        {YUV_Negative, YUV_Negative_preview, nullptr, inverse(ramp), inverse(cb), inverse(cr)},
    };
    const Picture in = paint(kPlanar, 16, 16, ramp, cb, cr);
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        const Picture expected = paint(kPlanar, 16, 16, each.luma, each.cb, each.cr);
        EXPECT_EQ(after(each.planar, in).bytes, expected.bytes);
        EXPECT_EQ(inPlace(each.preview, in).bytes, expected.bytes);
        // The negative has no semi-planar form in this table.
        if (each.semiPlanar == nullptr) continue;
        EXPECT_EQ(after(each.semiPlanar, repacked(in)).bytes, repacked(expected).bytes);
    }
    EXPECT_EQ(inPlace(Sepia_YUV_LinePack_Preview, repacked(in)).bytes,
              paint(kNv12, 16, 16, ramp, flat(95), flat(164)).bytes);
}

// Each rdiv is the reciprocal of its kernel's sum, so flat areas keep their level: the blur
// weights add up to 32, giving 0.03125, and the sharpening ones to 16 - 8 = 8, giving 0.125. The
// emboss weights cancel out, and its bias turns flat areas into 127. The margin is the reach of
// the kernel, 2 for five by five and 1 for three by three.
TEST(YuvEffects, FiltersAreWithinOneOfFfmpegsConvolution) {
    const struct {
        Effect planar, semiPlanar;
        const char* convolution;
        int margin;
        bool embosses;
    } cases[] = {
        {YUV_Blur5x_opt, YUV_Blur_LinePack, "2 0 0 0 2 0 2 3 2 0 0 3 4 3 0 0 2 3 2 0 2 0 0 0 2:0rdiv=0.03125", 2,
         false},
        {YUV_Sharpen, YUV_Sharpen_LinePack, "-1 -1 -1 -1 16 -1 -1 -1 -1:0rdiv=0.125", 1, false},
        {YUV_Emboss, Emboss_Yuv_LinePack, "0 0 1 0 0 0 -1 0 0:0rdiv=1:0bias=127", 1, true},
    };
    const Picture in = randomPicture(kPlanar, 46, 14);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.convolution);
        // The option 0m sets the kernel of plane 0 alone, so ffmpeg filters the luma and passes
        // the chroma through.
        const Picture convolved(kPlanar, 46, 14,
                                throughFfmpeg(in, std::string("convolution=0m=") + each.convolution, "yuv420p"));
        const auto luma = [&](int x, int y) {
            // ffmpeg's own treatment of edges is not used. Within the margin, blur and sharpening
            // keep the input sample, while emboss repeats the nearest edge sample for a neighbour
            // that lies outside.
            if (std::min({x, y, 45 - x, 13 - y}) >= each.margin) return convolved.luma(x, y);
            if (!each.embosses) return in.luma(x, y);
            const int topRight = in.luma(std::min(x + 1, 45), std::max(y - 1, 0));
            return std::clamp(topRight - in.luma(std::max(x - 1, 0), std::min(y + 1, 13)) + 127, 0, 255);
        };
        const Picture out = after(each.planar, in);
        // One level of difference is allowed for rounding against ffmpeg. The two layouts get no
        // such allowance below and must agree byte for byte.
        EXPECT_LE(maxDifference(paint(kPlanar, 46, 14, luma, flat(0), flat(0)).lumaBytes(), out.lumaBytes()), 1);
        // Emboss drops the colour: both chroma planes, 23 by 7 samples each and so 46 * 7 bytes
        // together, become 128.
        EXPECT_EQ(out.chromaBytes(), each.embosses ? Bytes(46 * 7, 128) : in.chromaBytes());
        EXPECT_EQ(after(each.semiPlanar, repacked(in)).bytes, repacked(out).bytes);
    }
}

TEST(YuvEffects, SharpeningInPlaceSeesItsOwnResults) {
    const Picture in = paint(
        kPlanar, 4, 4, [](int x, int y) { return x == 1 && y == 1 ? 160 : 80; }, flat(1), flat(2));
    const auto interior = [](const Picture& out) {
        return std::array{out.luma(1, 1), out.luma(2, 1), out.luma(1, 2), out.luma(2, 2)};
    };
    // The peak gives (16 * 160 - 8 * 80) / 8 = 240. Each other interior sample has the peak and
    // seven 80s around it: (1280 - 160 - 560) / 8 = 70.
    EXPECT_THAT(interior(after(YUV_Sharpen, in)), ElementsAre(240, 70, 70, 70));
    // Here later samples read neighbours that are already sharpened. The one at (2, 1) sees 240
    // instead of 160 and gives (1280 - 240 - 560) / 8 = 60; (1, 2) then sees both 240 and 60 and
    // gives 500 / 8, cut to 62.
    EXPECT_THAT(interior(inPlace(YUV_Sharpen_Preview, in)), ElementsAre(240, 60, 62, 64));
}

TEST(YuvEffects, PosterizeMirrorsEachBlockAndWeighsItsChromaByLayout) {
    // Each block lists its four luma samples row by row, then Cb and Cr. The top right and bottom
    // left samples change places: in the first case 20 becomes 33 at the bottom left and 150
    // becomes 180 at the top right. The semi-planar form has the luma of the planar one at setting
    // 2 in all three cases; only the chroma differs, as 255 and 107 against 239 and 111 in the
    // last.
    const struct {
        Bytes block, semiPlanar, twoLevels, oneLevel;
    } cases[] = {
        {{100, 20, 150, 250, 128, 128},
         {125, 180, 33, 235, 128, 128},
         {125, 180, 33, 235, 128, 128},
         {102, 235, 33, 235, 128, 128}},
        {{100, 20, 150, 250, 90, 180},
         {132, 190, 50, 229, 89, 174},
         {132, 190, 50, 229, 94, 160},
         {126, 218, 44, 235, 92, 162}},
        {{20, 20, 20, 20, 255, 118},
         {43, 43, 43, 43, 255, 107},
         {43, 43, 43, 43, 239, 111},
         {43, 43, 43, 43, 239, 111}},
    };
    const auto tiled = [](enumImageFormat format, const Bytes& block) {
        return paint(
            format, 6, 4, [&](int x, int y) { return block[y % 2 * 2 + x % 2]; }, flat(block[4]), flat(block[5]));
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(&each - cases);
        EXPECT_EQ(after(YUV_Posterize_lp, tiled(kNv12, each.block)).bytes, tiled(kNv12, each.semiPlanar).bytes);
        EXPECT_EQ(after(YUV_Posterize, tiled(kPlanar, each.block), 2).bytes, tiled(kPlanar, each.twoLevels).bytes);
        EXPECT_EQ(after(YUV_Posterize, tiled(kPlanar, each.block), 0).bytes, tiled(kPlanar, each.oneLevel).bytes);
    }
}

TEST(YuvEffects, TableGrainGoesOnFromCallToCall) {
    // The noise of the first four blocks: (41, 18467), (6334, 26500), (11478, 29358) and (26962, 24464), which is the
    // grain (-64, 8), (-40, 39), (-20, 50) and (41, 31).
    frames::gs32RandIndx_1 = 0;
    // In each block the top left sample takes the first grain value, and the bottom left becomes
    // the bottom right sample plus the second, both clamped. So 50 - 64 gives 0 and 200 + 8 gives
    // 208, then 100 - 40 gives 60 and 230 + 39 stops at 255.
    const Picture in(kNv12, 4, 2, {50, 1, 100, 1, 1, 200, 1, 230, 10, 20, 30, 250});
    EXPECT_THAT(after(YUV_GenerateRandomNoiseType_LinePack, in).bytes,
                ElementsAre(0, 22, 60, 100, 208, 236, 255, 255, 22, 20, 30, 255));
    // The index is not reset, so this call uses the third and fourth blocks of noise: 50 - 20 = 30
    // and 200 + 50 = 250.
    EXPECT_THAT(after(YUV_GenerateRandomNoiseType_LinePack, in).bytes,
                ElementsAre(30, 65, 141, 136, 250, 235, 255, 225, 0, 20, 30, 255));

    // The table wraps around, and in a larger picture the noise 41 picks the pair of that number.
    frames::gs32RandIndx_1 = 2048;
    const Picture out =
        after(YUV_GenerateRandomNoiseType_LinePack, paint(kNv12, 16, 12, flat(0), flat(100), flat(100)));
    EXPECT_EQ(out.cb(0, 0), 100);
    // The picture has 8 by 6 chroma pairs, so number 41 is column 1, row 5. The change of -32 is
    // half of the first grain value, -64, which shows that the table started over.
    EXPECT_EQ(out.cb(41 % 8, 41 / 8), 100 - 32);
}

TEST(YuvEffects, DrawnGrainTouchesOneDiagonalAndInPlaceTheChroma) {
    const Picture in = randomPicture(kPlanar, 16, 8);
    Picture expected = in;
    std::srand(7);
    for (int block = 0; block < 32; ++block) {
        const int column = block % 8, row = block / 8;
        // Both draws are separate statements because their order matters: the effect takes them in
        // the same sequence, two for each block. The cast drops the fraction, so the noise stays
        // within -45 and 45.
        const int first = (wy_normalized_rand() - 0.5) * 90;
        const int second = (wy_normalized_rand() - 0.5) * 90;
        const auto add = [&](size_t index, int noise) {
            expected.bytes[index] = std::clamp(in.bytes[index] + noise, 0, 255);
        };
        add(32 * row + 2 * column, first);
        // An offset of 17 is one row of 16 plus one column, the bottom right sample of the block.
        // The other diagonal stays as it is.
        add(32 * row + 2 * column + 17, second);
        add(in.chromaIndex(column, row, 0), first);
        add(in.chromaIndex(column, row, 1), first);
    }
    // Starting from the same seed makes the effect draw exactly the numbers used for the
    // expectation. The in-place run below needs its own restart for the same reason.
    std::srand(7);
    const Picture out = after(YUV_GenerateRandomNoiseType, in, 90);
    EXPECT_EQ(out.lumaBytes(), expected.lumaBytes());
    EXPECT_EQ(out.chromaBytes(), in.chromaBytes());

    std::srand(7);
    Picture same = in;
    // With one picture as input and output, the first noise value of each block also goes into its
    // Cb and Cr. With separate pictures the chroma is copied unchanged.
    ASSERT_EQ(YUV_GenerateRandomNoiseType(&same, &same, 90), 1);
    EXPECT_EQ(same.bytes, expected.bytes);
}

TEST(YuvEffects, LomoFadesTowardsTheCorners) {
    const struct {
        uint32_t width, height;
        int column, row;
        std::array<int, 3> in, out;
    } cases[] = {
        {64, 48, 15, 11, {128, 90, 200}, {146, 75, 216}},    {64, 48, 15, 11, {60, 10, 250}, {39, 0, 255}},
        {64, 48, 0, 0, {255, 10, 250}, {18, 116, 139}},      {64, 48, 4, 18, {200, 160, 100}, {137, 154, 98}},
        {64, 48, 31, 11, {200, 160, 100}, {122, 151, 102}},  {8192, 2, 0, 0, {200, 160, 100}, {115, 150, 103}},
        {8192, 2, 3000, 0, {200, 160, 100}, {206, 167, 84}},
    };
    // The input is flat, so one block per case is enough to read the fade: near the middle 128
    // rises to 146, while in the corner 255 falls to 18. The long, flat pictures check that
    // distance is handled far from the centre as well.
    for (const auto& [width, height, column, row, in, expected] : cases) {
        const Picture out =
            inPlace(Lomo_YUV_LinePack, paint(kNv12, width, height, flat(in[0]), flat(in[1]), flat(in[2])));
        EXPECT_EQ((std::array{out.luma(2 * column + 1, 2 * row + 1), out.cb(column, row), out.cr(column, row)}),
                  expected);
    }
}

TEST(YuvEffects, OldFilmIsADimGreyLomoWithSixteenScratches) {
    const Picture in = randomPicture(kNv12, 64, 48);
    Picture scratched = in;
    std::srand(3);
    for (int count = 0; count < 16; ++count) {
        // Column, length and top are drawn in this order and must stay so, or the replay no longer
        // matches the effect.
        const int x = std::rand() % 63;
        const int length = std::rand() % 47;
        const int top = std::rand() % 47;
        // The end is inclusive, so a length of 0 still marks one sample. A scratch may reach past
        // the bottom, for instance from 46 with length 46, and is cut there.
        for (int y = top; y <= top + length && y < 48; ++y) scratched.bytes[y * 64 + x] = 5;
    }
    const Picture lomo = inPlace(Lomo_YUV_LinePack, scratched);
    // The effect must start from the seed the scratches were drawn with. The expected picture is
    // the lomo result at three quarters of its luma, with neutral chroma.
    std::srand(3);
    EXPECT_EQ(inPlace(Old_Film_Effect, in).bytes,
              paint(
                  kNv12, 64, 48, [&](int x, int y) { return lomo.luma(x, y) * 3 / 4; }, flat(128), flat(128))
                  .bytes);
}

// The drawings are three rows of five. The first two cases join the same ends in opposite
// directions and differ in the middle row, columns 1 and 2 against 2 and 3, so the order of the
// ends matters. A line without length marks one sample.
TEST(YuvEffects, LinesStepLikeBresenhams) {
    const struct {
        int x0, y0, x1, y1;
        const char* drawn;
    } cases[] = {
        {0, 0, 4, 2,
         "#...."
         ".##.."
         "...##"},
        {4, 2, 0, 0,
         "##..."
         "..##."
         "....#"},
        {1, 2, 2, 0,
         "..#.."
         "..#.."
         ".#..."},
        {3, 1, 3, 1,
         "....."
         "...#."
         "....."},
    };
    for (const auto& each : cases) {
        Bytes plane(15, '.');
        DrawLine(plane.data(), each.x0, each.y0, each.x1, each.y1, 5, 0, '#');
        EXPECT_EQ(std::string(plane.begin(), plane.end()), each.drawn);
    }
}

TEST(YuvEffects, LensTakesEachBlockFromFurtherOut) {
    const struct {
        uint32_t width, height;
        int x, y, fromX, fromY;
    } cases[] = {
        {200, 100, 100, 50, 100, 50}, {200, 100, 120, 40, 127, 37}, {200, 100, 40, 70, 28, 74},
        {200, 100, 196, 50, 199, 50}, {200, 100, 100, 96, 100, 99}, {200, 100, 10, 10, 10, 10},
        {8192, 2, 3000, 0, 2625, 0},
    };
    // The centre (100, 50) stays, and (120, 40) reads (127, 37), so an offset of (20, -10) grows
    // to (27, -13). Where that would leave the picture the last column or row is used, as for x
    // 196, which reads 199. The point (10, 10) keeps its own block.
    for (const auto& [width, height, x, y, fromX, fromY] : cases) {
        const Picture in = randomPicture(kNv12, width, height);
        const Picture out = inPlace(LensEffect, in);
        // A whole output block repeats one luma sample, even when that sample has an odd position
        // in its own block.
        EXPECT_THAT((std::array{out.luma(x, y), out.luma(x + 1, y), out.luma(x, y + 1), out.luma(x + 1, y + 1)}),
                    Each(in.luma(fromX, fromY)));
        EXPECT_EQ(out.cb(x / 2, y / 2), in.cb(fromX / 2, fromY / 2));
        EXPECT_EQ(out.cr(x / 2, y / 2), in.cr(fromX / 2, fromY / 2));
    }
}

TEST(YuvEffects, CartoonFlattensAndOutlinesOnceItsTableIsBuilt) {
    const int columns[] = {50, 59, 67, 60, 60, 60, 100, 100, 107, 130, 240, 240, 200, 250};
    const int outlined[] = {0, 0, 31, 28, 28, 0, 158, 148, 148, 0, 218, 218, 86, 86};
    const auto stripes = [](const int* levels) {
        return paint(
            kNv12, 14, 4, [=](int x, int) { return levels[x]; }, flat(1), flat(2));
    };
    // Must run before the table is built: until then the effect reports success but turns the luma
    // black.
    EXPECT_THAT(inPlace(TOLVLENS_CartoonEffect_Mean8H, stripes(columns)).lumaBytes(), Each(0));
    TOLVLens_Create_DivTab_MaxVal();
    // The outline falls on the darker side of a step: the last 60 before the 100s becomes 0, while
    // the two before it become 28. Chroma stays.
    EXPECT_EQ(inPlace(TOLVLENS_CartoonEffect_Mean8H, stripes(columns)).bytes, stripes(outlined).bytes);

    const Picture step = paint(
        kNv12, 5, 6, [](int, int y) { return y < 2 ? 200 : 100; }, flat(1), flat(2));
    const int rows[] = {218, 218, 0, 158, 158, 158};
    EXPECT_EQ(inPlace(TOLVLENS_CartoonEffect_Mean8H, step).bytes,
              paint(
                  kNv12, 5, 6, [&](int, int y) { return rows[y]; }, flat(1), flat(2))
                  .bytes);

    // Too narrow or too low for the effect: it answers success and leaves the picture alone.
    for (const Picture& small : {randomPicture(kNv12, 3, 8), randomPicture(kNv12, 8, 2)}) {
        EXPECT_EQ(inPlace(TOLVLENS_CartoonEffect_Mean8H, small).bytes, small.bytes);
    }
}

TEST(YuvEffects, RefusalsWriteNothing) {
    // One side is odd in each round, first the width and then the height.
    for (const auto& [width, height] : {std::pair(5, 4), {4, 5}}) {
        const Picture odd = randomPicture(kPlanar, width, height);
        Picture out(kPlanar, width, height);
        for (const Effect effect : {GreyScale_YUV_LinePack, Sepia_YUV_LinePack, Emboss_Yuv_LinePack, YUV_Blur_LinePack,
                                    YUV_GenerateRandomNoiseType_LinePack, YUV_Solarize_Linepack, YUV_Posterize_lp,
                                    GreyScale_YUV, Sepia_YUV}) {
            EXPECT_EQ(effect(&odd, &out), 0);
            EXPECT_EQ(effect(nullptr, &out), 0);
        }
        for (const InPlaceEffect effect :
             {Sepia_YUV_LinePack_Preview, Lomo_YUV_LinePack, Old_Film_Effect, LensEffect}) {
            // The in-place effects run on the output picture itself, so the check further down
            // covers them too.
            EXPECT_EQ(effect(&out), 0);
            EXPECT_EQ(effect(nullptr), 0);
        }
        const Picture nv12 = randomPicture(kNv12, 4, 4);
        EXPECT_EQ(GreyScale_YUV(&nv12, &out), 0);
        EXPECT_EQ(Sepia_YUV(&nv12, &out), 0);
        EXPECT_EQ(YUV_Posterize(&nv12, &out, 2), 0);
        EXPECT_EQ(YUV_Solarize_Preview(nullptr), 0);
        EXPECT_TRUE(out.untouched());
        // Comes after the check because this effect accepts the odd picture that the others
        // refuse.
        EXPECT_EQ(YUV_Sharpen_LinePack(&odd, &out), 1);
    }
}

TEST(YuvEffects, LackOfMemoryLeavesThePictureUnchanged) {
    const LogCapture log;
    for (const InPlaceEffect effect : {Lomo_YUV_LinePack, Old_Film_Effect, LensEffect, TOLVLENS_CartoonEffect_Mean8H}) {
        failEachAllocation([&](const AllocationWatch& watch) {
            const Picture in = randomPicture(kNv12, 8, 8);
            Picture picture = in;
            const int32_t result = effect(&picture);
            EXPECT_EQ(result, watch.failed() ? 0 : 1);
            // A failed allocation must leave the picture byte for byte as it was, and a run with
            // enough memory must change it.
            EXPECT_EQ(picture.bytes == in.bytes, watch.failed());
        });
    }
    // Counted over all four effects: just one of the failed allocations reports this message.
    EXPECT_EQ(log.count("Runtime memory Allocation failed"), 1U);
}

}  // namespace
}  // namespace nuvorel::test
