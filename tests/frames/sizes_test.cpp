// Every entry point on tiny, odd and long pictures in exactly sized buffers. The sanitizers catch what strays outside;
// the checks here catch a refusal that wrote and a success that did not.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "nuvorel/KenBurnsEffect.h"
#include "nuvorel/color_conversion.h"
#include "nuvorel/rgb565_effects.h"
#include "nuvorel/vt_transform.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "nuvorel/yuv_image_effect_yuv.h"
#include "nuvorel/yuv_overlay.h"
#include "nuvorel/yuv_transform.h"
#include "pictures.h"
#include "services/heap.h"

namespace nuvorel::test {
namespace {

using Operation = std::function<int32_t(const ICImageDef*, ICImageDef*)>;

// A width of 0 is possible: the conversion sweep asks for an output one column narrower than its
// input, and inputs can be one pixel wide.
struct Size {
    uint32_t width, height;
};

std::ostream& operator<<(std::ostream& out, Size size) {
    return out << size.width << "x" << size.height;
}

/// A long side is paired with the short ones only: area adds time and no case.
std::vector<Size> sizes() {
    // The limit is 24576 pixels, so 4096 by 6 just fits and 135 by 135 (18225) does too, while
    // 4096 by 135 (552960) is left out.
    std::vector<Size> all;
    for (const uint32_t width : {1, 2, 3, 6, 135, 4096}) {
        for (const uint32_t height : {1, 2, 3, 6, 135, 4096}) {
            if (width * height <= 4096 * 6) all.push_back({width, height});
        }
    }
    return all;
}

// The even fill lets callers recognise a copied sample by its value, and lets onACopy rebuild the
// same input from nothing but format and size.
Picture input(enumImageFormat format, Size size) {
    Picture picture(format, size.width, size.height);
    std::fill(picture.bytes.begin(), picture.bytes.end(), 0x30);
    return picture;
}

// The output comes by value, so each call gets a picture no earlier operation has written to.
// Answer 0 demands that it stayed that way and answer 1 that something changed; any other answer
// fails. What was written is not judged here.
void expectRefusalOrPicture(const Operation& operation, const Picture& in, Picture out) {
    const int32_t result = operation(&in, &out);
    // Operations that work on blocks of 2 by 2 have nothing to do when a side of either picture is
    // below 2, so a success may then leave the output alone. A 1 by 4096 input is such a case.
    const bool hasBlock = std::min({in.uWidth, in.uHeight, out.uWidth, out.uHeight}) >= 2;
    EXPECT_TRUE(result == 0 ? out.untouched() : result == 1 && (!hasBlock || !out.untouched()))
        << Size{in.uWidth, in.uHeight} << " to " << Size{out.uWidth, out.uHeight} << " answers " << result;
}

// Binds the trailing arguments to give every function the two-picture shape. They are copied, but
// a pointer among them is copied as a pointer, so the picture or text it leads to must outlive the
// operation.
template <class Function, class... Settings>
Operation with(Function function, Settings... settings) {
    return [=](const ICImageDef* in, ICImageDef* out) { return function(in, out, settings...); };
}

/// Runs the effect on a copy of the input, and hands that copy out unless it was refused and left alone.
Operation onACopy(int32_t (*effect)(ICImageDef*)) {
    // The output must hold at least as many bytes as the input, because the whole copy is written
    // over it. The sweeps that use this ask for outputs of the input's own format and size.
    return [effect](const ICImageDef* in, ICImageDef* out) {
        // The input is const, so the effect works on a fresh picture with the same even fill
        // instead.
        Picture picture = input(in->eFormat, {in->uWidth, in->uHeight});
        const int32_t result = effect(&picture);
        // A refusal that altered the copy is handed out too, so the caller finds the output
        // written and fails it. A success is handed out even when no byte changed, since an effect
        // may map this even picture to itself.
        if (result != 0 || !std::equal(picture.bytes.begin(), picture.bytes.end(), in->imgPtr)) {
            std::copy(picture.bytes.begin(), picture.bytes.end(), out->imgPtr);
        }
        return result;
    };
}

// Source and destination are the same two planes, so the half turn has to exchange samples without
// a second buffer to read from.
int32_t turnHalfInPlace(ICImageDef* picture) {
    NV12PlaneDef planes[2];
    prepareYUVNV12ImagePlane(planes, picture->uWidth, picture->uHeight, picture->imgPtr, picture->uWidth,
                             picture->uHeight);
    return WY_Rotate180NV12(0, planes, planes);
}

// Operations that share an input and an output format, so one input serves them all at each size.
struct Family {
    enumImageFormat from, to;
    std::vector<Operation> operations;
};

// Runs each operation of each family on all sizes. outputsFor turns an input size into the output
// sizes to try, and a new output is built for every single call.
void sweep(const std::vector<Family>& families, const std::function<std::vector<Size>(Size)>& outputsFor) {
    for (const Family& family : families) {
        for (const Size size : sizes()) {
            const Picture in = input(family.from, size);
            for (const Operation& operation : family.operations) {
                // The indexes come from pointer differences, which works only because both loops
                // hold references into the vectors. Sizes are missing here, as the failed
                // expectation prints them.
                SCOPED_TRACE(testing::Message() << "family " << &family - families.data() << ", operation "
                                                << &operation - family.operations.data());
                for (const Size out : outputsFor(size)) {
                    expectRefusalOrPicture(operation, in, Picture(family.to, out.width, out.height));
                }
            }
        }
    }
}

TEST(AnySize, ConversionsAndEffects) {
    sweep({{kRgb888, kNv12, {IC_Convert_rgb888_ycbcr420lp, Convert_rgb888_to_yuv420lp}},
           {kRgb888, kPlanar, {Convert_rgb888_to_yuv420fp}},
           {kRgba, kNv12, {IC_Convert_rgba8888_ycbcr420lp}},
           {kRgb565,
            kNv12,
            {IC_Convert_rgb565_to_ycbcr420lp, IC_Convert_rgb565_to_ycrcb420lp, IC_convert_rgb565_to_ycrcb420lp}},
           {kRgb565,
            kPlanar,
            {Convert_rgb565_to_yuv420fp, Convert_Oddrgb565_to_yuv420fp, IC_Convert_Oddrgb565_to_ycbcr420lp}},
           {kNv12, kRgb565, {IC_convert_ycbcr420lp_to_rgb565, IC_convert_ycrcb420lp_to_rgb565}},
           {kPlanar, kRgb565, {Convert_ycbcr420fp_to_rgb565}},
           {kPlanar, kNv12, {IC_convert_ycbcr420fp_to_ycbcr420lp}},
           {kNv12, kPlanar, {IC_convert_ycbcr420lp_to_ycbcr420fp}}},
          [](Size in) {
              // The outputs are the input's size, the size rounded up to even sides, and one
              // column less. For 135 by 3 these are 135 by 3, 136 by 4 and 134 by 3. The last one
              // makes output and input disagree, which an operation may refuse but must not
              // overrun.
              return std::vector<Size>{in, {(in.width + 1) & ~1U, (in.height + 1) & ~1U}, {in.width - 1, in.height}};
          });

    // Effects keep the size, so input and output match here, as onACopy needs. UINT32_MAX as the
    // noise setting tries the largest value the type can hold.
    sweep({{kNv12,
            kNv12,
            {GreyScale_YUV_LinePack, Sepia_YUV_LinePack, Emboss_Yuv_LinePack, YUV_Sharpen_LinePack,
             YUV_Solarize_Linepack, YUV_Blur_LinePack, YUV_Posterize_lp, YUV_GenerateRandomNoiseType_LinePack,
             onACopy(Sepia_YUV_LinePack_Preview), onACopy(Lomo_YUV_LinePack), onACopy(Old_Film_Effect),
             onACopy(LensEffect), onACopy(TOLVLENS_CartoonEffect_Mean8H), onACopy(IC_convert_ycbcr420lp_to_ycrcb420lp),
             onACopy(turnHalfInPlace)}},
           {kPlanar,
            kPlanar,
            {GreyScale_YUV, Sepia_YUV, YUV_Blur5x_opt, YUV_Emboss, YUV_Sharpen, YUV_Negative, YUV_Solarize,
             with(YUV_Posterize, 3), with(YUV_GenerateRandomNoiseType, UINT32_MAX), onACopy(GreyScale_YUV_Preview),
             onACopy(Sepia_YUV_Preview), onACopy(YUV_Sharpen_Preview), onACopy(YUV_Negative_preview),
             onACopy(YUV_Solarize_Preview)}},
           {kRgb565,
            kRgb565,
            {IC_Emboss, IC_GreyScale, IC_Blur, IC_Negative, IC_Sharpen, with(IC_BlackAndWhite, 9), with(IC_Sepia, 200),
             with(IC_Noise, UINT32_MAX), with(IC_Posterize, 3), with(IC_Solarize, 9)}}},
          [](Size in) { return std::vector{in}; });
}

TEST(AnySize, ScalersAndRotations) {
    // The three rotations run inside the fitting.
    sweep({{kNv12,
            kNv12,
            {with(VT_resizeFrame_Video_opt2_lp, nullptr), with(WY_resize_AspectRatio_Roate, 0),
             with(WY_resize_AspectRatio_Roate, 90), with(WY_resize_AspectRatio_Roate, 180),
             with(WY_resize_AspectRatio_Roate, 270)}},
           {kPlanar, kPlanar, {with(VT_resizeFrame_Video_opt2, nullptr, 0)}},
           {kRgb565, kRgb565, {with(VT_resizeFrame, nullptr, 0)}}},
          [](Size in) {
              // The first output has the sides swapped, the shape a quarter turn produces. The
              // fixed ones force strong shrinking, strong enlarging and a change of proportions
              // whatever the input is.
              return std::vector<Size>{{in.height, in.width}, {1, 1}, {2, 3}, {135, 6}, {3, 135}, {4096, 2}};
          });
}

TEST(AnySize, Overlays) {
    for (const Size size : sizes()) {
        SCOPED_TRACE(testing::Message() << "overlay " << size);
        const Picture art = input(kRgb565, size);
        // The overlay below keeps only a pointer to these words, so they must stay alive for the
        // whole round of frames.
        const Words text = art.words();
        // The text sits at (1, 1). On a frame of its own size it therefore hangs over by a column
        // and a row, and on a 1 by 1 frame it lies wholly outside.
        const VT_text_overlay overlay{size.width, size.height, 0, text.data(), 0, 1, 1, {}};
        const Picture clip = input(kPlanar, size);
        const Picture templ = input(kNv12, size);
        const Picture alpha = input(kRgb888, size);

        ICImageDef converted{};
        uint8_t keyY = 0;
        ASSERT_EQ(VT_ConvertTextRgb565_YUV(&art, &converted, 0, &keyY), 1);
        // The conversion allocated these pixels and the caller has to free them. The owner is
        // created after the assertion and outlives the frames loop, where the address of converted
        // is still in use.
        const HeapPtr<uint8_t> pixels(converted.imgPtr);

        for (const Size frame : {size, Size{1, 1}, {2, 2}, {3, 6}, {6, 6}, {135, 3}, {4096, 2}}) {
            const auto over = [&](enumImageFormat format, const Operation& operation) {
                expectRefusalOrPicture(operation, input(format, frame), Picture(format, frame.width, frame.height));
            };
            over(kRgb565, with(VT_Add_Text, overlay));
            over(kRgb565, with(VT_Add_Text_BlackFrame, overlay));
            over(kPlanar, with(VT_Add_Text_yuv, overlay));
            over(kNv12, with(VT_Add_YuvText_lp, &clip, 2, -2, 0));
            over(kNv12, with(VT_Add_YuvText_lp, &converted, 0, 2, 0));
            // A template without a whole block succeeds and changes nothing.
            over(kNv12, [&](const ICImageDef*, ICImageDef* out) {
                // Turns the outcome into the answer the checker understands: 1 only if the merge
                // succeeded and the template has a whole block, otherwise 0, which demands an
                // untouched output.
                return Merge_Template(out, &templ, &alpha) == 1 && size.width > 1 && size.height > 1;
            });
            // It copies the background before it refuses a place or a size.
            over(kPlanar, [&](const ICImageDef* in, ICImageDef* out) {
                // A refusal that comes after the copy counts as 1, because the output has been
                // written. One that comes before it stays 0, and the output must then be
                // untouched.
                return VT_Add_YuvText(in, out, &clip, 1, 0, 0) == 1 || out->imgPtr[0] == in->imgPtr[0];
            });
        }
    }
}

TEST(AnySize, ZoomAndKenBurns) {
    const KBFrameRect reference{0, 0, 100, 100};
    const KBFrameRect end{-100, -100, 100, 100};
    for (const Size size : sizes()) {
        SCOPED_TRACE(testing::Message() << "picture " << size);
        const Picture picture = input(kNv12, size);
        for (const Size target : {Size{1, 1}, {3, 6}, {135, 135}, {4096, 3}}) {
            // The display starts out full of kUnwritten and the source holds only 0x30, so a
            // kUnwritten byte left after the crop is a byte the crop skipped.
            Picture display(kNv12, target.width, target.height,
                            Bytes(displaySize(target.width, target.height), kUnwritten));
            ASSERT_EQ(IF_CropAndDownsize(&picture, &display, 0, 0, size.height, size.width), 1);
            EXPECT_EQ(std::count(display.bytes.begin(), display.bytes.end(), kUnwritten), 0);
        }
        int32_t error = 0;
        KBInitData* pan = Seek_KenBurnsEffect_MultipleFrames(&picture, 0, 2, 2, KB_AUTOMATIC, 0, 135, 3, &reference,
                                                             &reference, &end, &error);
        // The Ken Burns calls report success as 7, unlike the 1 of the crop and the 0 of the zoom
        // calls. Without it pan must not be used.
        ASSERT_EQ(error, 7);
        ICImageDef* frame = nullptr;
        ASSERT_EQ(ApplyKenBurnsEffect(pan, 0, &frame), 7);
        // Reads the last byte of the frame, which touches the far end of its buffer as well as
        // checking that it was filled.
        EXPECT_NE(frame->imgPtr[displaySize(frame->uWidth, frame->uHeight) - 1], 0);
        // The caller owns both the pixels and the frame that points to them, so the pixels go
        // first.
        wy_free(frame->imgPtr);
        wy_free(frame);
        // Extreme coordinates must be clamped without overflow. The session belongs to the pan, so
        // these calls have to come before the pan is torn down.
        EXPECT_EQ(IF_Selective_ZoomIn(pan->zoomSession, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 6), 0);
        EXPECT_EQ(IF_Selective_ZoomNavigate(pan->zoomSession, INT32_MAX, INT32_MAX), 0);
        DeInitKenBurnsEffect(pan);
    }
}

}  // namespace
}  // namespace nuvorel::test
