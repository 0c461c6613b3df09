// The YUV effects that treat each sample on its own: grey, sepia, negative and solarize.
#include <algorithm>

#include "frames/effects/effect.h"
#include "nuvorel/yuv_420LinePacked_effects.h"
#include "nuvorel/yuv_image_effect_yuv.h"

using namespace nuvorel::frames;

namespace {

// Cb below the neutral 128 and Cr above it give every block the same warm brown, so only luma
// still carries the picture.
constexpr uint8_t kSepiaCb = 95;
constexpr uint8_t kSepiaCr = 164;
// Only samples strictly above this flip: 130 stays 130, while 131 becomes 124.
constexpr uint8_t kSolarizeThreshold = 130;

// Works for either chroma layout, because clearChroma fills everything behind the luma as one run.
// When both arguments share a buffer, copyPixels does nothing.
void makeGrey(const ICImageDef& in, const ICImageDef& out) {
    copyPixels(in, out, pixelCount(in));
    clearChroma(out);
}

// Cb and Cr alternate behind the luma here, so each fill writes every second byte and leaves the
// other channel alone.
void makeSemiPlanarSepia(const ICImageDef& in, const ICImageDef& out) {
    copyPixels(in, out, pixelCount(in));
    semiPlanar(out).cb.fill(kSepiaCb);
    semiPlanar(out).cr.fill(kSepiaCr);
}

void makePlanarSepia(const ICImageDef& in, const ICImageDef& out) {
    copyPixels(in, out, pixelCount(in));
    planar(out).cb.fill(kSepiaCb);
    planar(out).cr.fill(kSepiaCr);
}

// Chroma is inverted together with luma, which needs no knowledge of the layout. Neutral 128
// becomes 127, so grey stays practically grey.
void negate(const ICImageDef& in, const ICImageDef& out) {
    std::transform(in.imgPtr, in.imgPtr + yuvBytes(in), out.imgPtr, [](uint8_t sample) { return 255 - sample; });
}

// The copy brings chroma over unchanged, and then luma alone is rewritten. Reading from `out` is
// fine, since each result depends on its own sample only.
void solarize(const ICImageDef& in, const ICImageDef& out) {
    copyPixels(in, out, yuvBytes(in));
    std::transform(out.imgPtr, behindLuma(out), out.imgPtr,
                   [](uint8_t luma) { return luma > kSolarizeThreshold ? 255 - luma : luma; });
}

// The null test lets callers ask before anything else has checked the picture.
bool isPlanar(const ICImageDef* image) {
    return image != nullptr && image->eFormat == IC_FORMAT_YCbCr420_FRAME_PK;
}

}  // namespace

int32_t GreyScale_YUV_LinePack(const ICImageDef* in, ICImageDef* out) {
    return applyEffectIfEven(in, out, makeGrey);
}

int32_t GreyScale_YUV(const ICImageDef* in, ICImageDef* out) {
    return isPlanar(in) ? applyEffectIfEven(in, out, makeGrey) : kRefused;
}

int32_t GreyScale_YUV_Preview(ICImageDef* picture) {
    return applyEffect(picture, picture, makeGrey);
}

int32_t Sepia_YUV_LinePack(const ICImageDef* in, ICImageDef* out) {
    return applyEffectIfEven(in, out, makeSemiPlanarSepia);
}

int32_t Sepia_YUV_LinePack_Preview(ICImageDef* picture) {
    return Sepia_YUV_LinePack(picture, picture);
}

int32_t Sepia_YUV(const ICImageDef* in, ICImageDef* out) {
    return isPlanar(in) ? applyEffectIfEven(in, out, makePlanarSepia) : kRefused;
}

int32_t Sepia_YUV_Preview(ICImageDef* picture) {
    return applyEffect(picture, picture, makePlanarSepia);
}

int32_t YUV_Negative(const ICImageDef* in, ICImageDef* out) {
    return applyEffect(in, out, negate);
}

int32_t YUV_Negative_preview(ICImageDef* picture) {
    return YUV_Negative(picture, picture);
}

int32_t YUV_Solarize_Linepack(const ICImageDef* in, ICImageDef* out) {
    return applyEffectIfEven(in, out, solarize);
}

int32_t YUV_Solarize(const ICImageDef* in, ICImageDef* out) {
    return applyEffect(in, out, solarize);
}

int32_t YUV_Solarize_Preview(ICImageDef* picture) {
    return YUV_Solarize(picture, picture);
}
