/*
 * Converts RGB pictures to YUV 4:2:0 by two routes that share convertLumaRow. Point sampling walks
 * the output's blocks and takes chroma from single pixels of a block's top row; averaging walks
 * the input and takes chroma from the sum of a 2x2 block. The exported functions check pointers
 * and sizes, then pick the pixel format, the route and the chroma layout through view types. The
 * loops check nothing themselves, so a new entry point needs a guard that fits its route.
 */
#include <algorithm>

#include "frames/rgb_picture.h"
#include "nuvorel/color_conversion.h"
#include "services/arithmetic.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

template <class RgbView>
void convertLumaRow(RgbView in, int y, uint8_t* out, int count) {
    for (int x = 0; x < count; ++x) out[x] = kToY.of(in.colour(x, y));
}

template <class RgbView>
void convertPointSampled(RgbView in, SemiPlanar out) {
    for (int row = 0; row < out.cb.height; ++row) {
        const int top = 2 * row;
        convertLumaRow(in, top, out.luma.row(top), 2 * out.cb.width);
        convertLumaRow(in, top + 1, out.luma.row(top + 1), 2 * out.cb.width);
        for (int column = 0; column < out.cb.width; ++column) {
            // Cb and Cr come from different pixels of the top row: block column 2 of row 1 reads
            // Cb from pixel (5, 2) and Cr from pixel (4, 2). The bottom row affects luma alone.
            out.cb.at(column, row) = kToCb.of(in.colour(2 * column + 1, top));
            out.cr.at(column, row) = kToCr.of(in.colour(2 * column, top));
        }
    }
}

/// An odd last column or row of `in` counts twice, and `out` must have room for that.
template <class RgbView, class YuvView>
void convertAveraged(RgbView in, YuvView out) {
    for (int top = 0; top < in.height; top += 2) {
        // With a height of 5 the last pass has top = bottom = 4, so input row 4 fills output luma
        // rows 4 and 5.
        const int bottom = std::min(top + 1, in.height - 1);
        const auto convertChroma = [&](int left, int right) {
            const Rgb sum =
                in.colour(left, top) + in.colour(right, top) + in.colour(left, bottom) + in.colour(right, bottom);
            out.cb.at(left / 2, top / 2) = static_cast<uint8_t>(kToCb.quarterOf(sum));
            out.cr.at(left / 2, top / 2) = static_cast<uint8_t>(kToCr.quarterOf(sum));
        };
        convertLumaRow(in, top, out.luma.row(top), in.width);
        convertLumaRow(in, bottom, out.luma.row(top + 1), in.width);
        for (int column = 0; column < in.width / 2; ++column) convertChroma(2 * column, 2 * column + 1);
        if (in.width % 2 != 0) {
            const int last = in.width - 1;
            // Must follow the two luma rows, whose last samples it repeats. With a width of 5,
            // luma column 4 is copied to column 5, and chroma column 2 is made from pixel column 4
            // alone.
            out.luma.at(last + 1, top) = out.luma.at(last, top);
            out.luma.at(last + 1, top + 1) = out.luma.at(last, top + 1);
            convertChroma(last, last);
        }
    }
}

bool holdsEveryBlock(const ICImageDef* in, const ICImageDef* out) {
    // Sides are compared in whole blocks, so an input 4 wide suits an output 5 wide: both count 2
    // blocks.
    return hasPixels(in) && hasBothPlanes(out) && in->uWidth / 2 >= out->uWidth / 2 &&
           in->uHeight / 2 >= out->uHeight / 2;
}

template <class RgbView>
PixelResult pointSampleToNv12(const ICImageDef* in, const ICImageDef* out) {
    if (!holdsEveryBlock(in, out)) return kRefused;
    convertPointSampled(RgbView(*in), semiPlanar(*out, out->uvPtr));
    return kDone;
}

template <class RgbView>
PixelResult averageToPlanar(const ICImageDef* in, const ICImageDef* out) {
    if (!havePixelsOfOneEvenSize(in, out)) return kRefused;
    convertAveraged(RgbView(*in), planar(*out));
    return kDone;
}

bool isRoundedUpToEven(uint32_t inSide, uint32_t outSide) {
    // Rounded in 64 bits so that a side of 2^32 - 1 becomes 2^32, which no output side equals; in
    // 32 bits it would wrap to 0.
    return outSide == alignUp<uint64_t>(inSide, 2);
}

}  // namespace

int32_t IC_unpack_rgb565(uint16_t pixel, uint8_t* red, uint8_t* green, uint8_t* blue) {
    const Rgb colour = unpackRgb565(pixel);
    *red = static_cast<uint8_t>(colour.red);
    *green = static_cast<uint8_t>(colour.green);
    *blue = static_cast<uint8_t>(colour.blue);
    return kDone;
}

int32_t IC_Convert_rgb888_ycbcr420lp(const ICImageDef* in, ICImageDef* out) {
    return pointSampleToNv12<Rgb888Picture>(in, out);
}

int32_t IC_Convert_rgba8888_ycbcr420lp(const ICImageDef* in, ICImageDef* out) {
    return pointSampleToNv12<Rgba8888Picture>(in, out);
}

int32_t IC_Convert_rgb565_to_ycbcr420lp(const ICImageDef* in, ICImageDef* out) {
    return pointSampleToNv12<Rgb565Picture>(in, out);
}

int32_t IC_Convert_rgb565_to_ycrcb420lp(const ICImageDef* in, ICImageDef* out) {
    // The input's pixels are read with the output's dimensions, so the output's width sets where a
    // row starts. Hence the extra width check: 4 against 5 passes by blocks but is refused here.
    if (!holdsEveryBlock(in, out) || in->uWidth < out->uWidth) return kRefused;
    convertPointSampled(Rgb565Picture(withPixels(*out, in->imgPtr)), semiPlanar(*out, out->uvPtr).crFirst());
    return kDone;
}

int32_t IC_convert_rgb565_to_ycrcb420lp(const ICImageDef* in, ICImageDef* out) {
    if (!hasPixels(in) || !hasBothPlanes(out)) return kRefused;
    const auto suits = [](uint32_t inSide, uint32_t outSide) {
        // An even side may go into a larger output, while an odd one needs exactly its rounded-up
        // size: 4 fits 4 or 8, but 5 fits just 6.
        return inSide % 2 == 0 ? outSide >= inSide : isRoundedUpToEven(inSide, outSide);
    };
    if (!suits(in->uWidth, out->uWidth) || !suits(in->uHeight, out->uHeight)) return kRefused;
    convertAveraged(Rgb565Picture(*in), semiPlanar(*out, out->uvPtr).crFirst());
    return kDone;
}

int32_t Convert_Oddrgb565_to_yuv420fp(const ICImageDef* in, ICImageDef* out) {
    if (!hasPixels(in) || !hasPixels(out) || isEvenSized(*in)) return kRefused;
    if (!isRoundedUpToEven(in->uWidth, out->uWidth) || !isRoundedUpToEven(in->uHeight, out->uHeight)) return kRefused;
    convertAveraged(Rgb565Picture(*in), planar(*out));
    return kDone;
}

int32_t IC_Convert_Oddrgb565_to_ycbcr420lp(const ICImageDef* in, ICImageDef* out) {
    return Convert_Oddrgb565_to_yuv420fp(in, out);
}

int32_t Convert_rgb565_to_yuv420fp(const ICImageDef* in, ICImageDef* out) {
    return averageToPlanar<Rgb565Picture>(in, out);
}

int32_t Convert_rgb888_to_yuv420fp(const ICImageDef* in, ICImageDef* out) {
    return averageToPlanar<Rgb888Picture>(in, out);
}

int32_t Convert_rgb888_to_yuv420lp(const ICImageDef* in, ICImageDef* out) {
    if (!havePixelsOfOneEvenSize(in, out)) return kRefused;
    convertAveraged(Rgb888Picture(*in), semiPlanar(*out));
    return kDone;
}
