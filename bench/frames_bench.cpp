extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <memory>

#include "nuvorel/color_conversion.h"
#include "nuvorel/yuv_transform.h"
#include "support/comparison.h"
#include "support/files.h"

namespace {

using nuvorel::bench::Clock;

constexpr double kTarget = 2.0;
constexpr int kFramesPerRound = 20;

/// One picture, described both for the engine and for libswscale.
struct Frame {
    // `bytes` is sized from `format`, so `format` has to stay declared before it: members are
    // initialized in the order of declaration. An alignment of 1 leaves no padding, which makes a
    // 1920x1080 NV12 picture 3,110,400 bytes.
    Frame(AVPixelFormat pixelFormat, int width, int height)
        : format(pixelFormat), bytes(nuvorel::test::randomBytes(av_image_get_buffer_size(format, width, height, 1))) {
        // The planes point into `bytes`, and `image` repeats those pointers. A copied Frame would
        // still point into the buffer of its source, so the benchmarks build each one in place
        // from braces.
        av_image_fill_arrays(planes, strides, bytes.data(), format, width, height, 1);
        // Any format but NV12 is described as RGB888, whose second plane is null because the
        // pixels are packed into one.
        image = {static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                 format == AV_PIX_FMT_NV12 ? IC_FORMAT_YCbCr420_LP : IC_FORMAT_RGB888, planes[0], planes[1]};
    }

    AVPixelFormat format;
    nuvorel::test::Bytes bytes;
    uint8_t* planes[4];
    int strides[4];
    ICImageDef image;
};

void compareWithSwscale(benchmark::State& state, const Frame& in, Frame out,
                        int32_t (*operation)(const ICImageDef*, ICImageDef*)) {
    // The smart pointer frees the context on the early return too.
    const std::unique_ptr<SwsContext, decltype(&sws_freeContext)> context(
        sws_getContext(in.image.uWidth, in.image.uHeight, in.format, out.image.uWidth, out.image.uHeight, out.format,
                       SWS_BILINEAR, nullptr, nullptr, nullptr),
        sws_freeContext);
    // One trial run, before the timing starts, shows whether the operation accepts the pictures.
    // The timed loop ignores the result, so a refusal has to be caught here, or doing nothing
    // would pass for speed.
    if (!context || operation(&in.image, &out.image) != 1) {
        state.SkipWithError("the pictures were refused");
        return;
    }
    const auto ours = [&] {
        for (int frame = 0; frame < kFramesPerRound; ++frame) operation(&in.image, &out.image);
    };
    const auto peer = [&] {
        for (int frame = 0; frame < kFramesPerRound; ++frame) {
            sws_scale(context.get(), in.planes, in.strides, 0, in.image.uHeight, out.planes, out.strides);
        }
    };
    nuvorel::bench::compare(state, Clock::kCpu, kTarget, ours, peer);
}

}  // namespace

NUVOREL_COMPARISON(Rgb888ToNv12) {
    compareWithSwscale(state, {AV_PIX_FMT_RGB24, 1920, 1080}, {AV_PIX_FMT_NV12, 1920, 1080},
                       IC_Convert_rgb888_ycbcr420lp);
}

NUVOREL_COMPARISON(Rgb888ToNv12Averaged) {
    compareWithSwscale(state, {AV_PIX_FMT_RGB24, 1920, 1080}, {AV_PIX_FMT_NV12, 1920, 1080},
                       Convert_rgb888_to_yuv420lp);
}

NUVOREL_COMPARISON(Scale1080pTo720p) {
    compareWithSwscale(
        state, {AV_PIX_FMT_NV12, 1920, 1080}, {AV_PIX_FMT_NV12, 1280, 720},
        [](const ICImageDef* in, ICImageDef* out) { return VT_resizeFrame_Video_opt2_lp(in, out, nullptr); });
}
