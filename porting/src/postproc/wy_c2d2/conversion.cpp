// One conversion of the QCOM back end: write the input, draw once, read the output.
#include "postproc/aspect_fit.h"
#include "postproc/back_ends.h"
#include "postproc/log.h"
#include "postproc/wy_c2d2/libraries.h"
#include "postproc/wy_c2d2/staged_picture.h"

namespace nuvorel::postproc {
namespace {

constexpr uint32_t kFillMask = 0x0200E010;
constexpr uint32_t kFramedPictureMask = 0x0200E011;
constexpr uint32_t kWholePictureMask = 0x02008031;
// Black in limited-range YUV is luma 16 with both chroma values at 128, hence 0x10 and twice 0x80
// below the opaque alpha.
constexpr uint32_t kYuvBlack = 0xFF108080;
constexpr uint32_t kRgbBlack = 0xFF000000;

// Any value other than 90, 180 and 270 counts as no rotation.
C2dRotation rotationOf(uint32_t degrees) {
    switch (degrees) {
        case 90: return C2D_ROTATE_90;
        case 180: return C2D_ROTATE_180;
        case 270: return C2D_ROTATE_270;
        default: return C2D_ROTATE_0;
    }
}

// C2D takes rectangles in fixed point, with kC2dPixel units to a pixel, so positions and lengths
// are scaled alike.
C2dRect fixedPoint(const Rect& rect) {
    return {rect.x * kC2dPixel, rect.y * kC2dPixel, rect.width * kC2dPixel, rect.height * kC2dPixel};
}

// The format checks are what allows prepare() to call planInput and planOutput, which accept no
// other fourccs. A back end that is not loaded and a conversion that is not sound are turned down
// here without a log line.
bool isAcceptable(const Conversion& conversion) {
    if (conversion.surface == nullptr) {
        LOG_C2D2("[HWPP]WyHwPostProcess using C2D::c2d_handle NULL");
    } else if (conversion.in == nullptr || conversion.out == nullptr) {
        printf_error("[HWPP]Buffers are NULL inputBuf  : %p,outBuff:%p ", conversion.in, conversion.out);
    } else if (!isC2dInput(conversion.inputFourcc)) {
        printf_error("[HWPP]Unsupported Input Format : %d", conversion.inputFourcc);
    } else if (!isC2dOutput(conversion.outputFourcc)) {
        printf_error("[HWPP]Unsupported Output Format : %d", conversion.outputFourcc);
    } else {
        return c2d().isLoaded() && conversion.isSound();
    }
    return false;
}

void release(C2dSurfacePair& pair) {
    pair.target.release();
    pair.source.release();
}

/// The blocks of the last conversion serve again as long as sizes and formats stay the same.
bool prepare(C2dSurfacePair& pair, const Conversion& conversion) {
    const PicturePlan input = planInput(conversion.inputFourcc, conversion.input);
    const PicturePlan output = planOutput(conversion.outputFourcc, conversion.output);
    // Both pictures must match. If the output alone changes, say from 1280 x 720 to 1920 x 1080,
    // the source is released and built again as well.
    if (pair.source.isPreparedFor(input) && pair.target.isPreparedFor(output)) return true;

    release(pair);
    if (conversion.inputFourcc == HWPP_FOURCC_TV12) {
        LOG_C2D2("[HWPP]WyHwPostProcess:: Setting source format as C2D_COLOR_FORMAT_420_NV12%s",
                 (input.format & C2D_FORMAT_MACROTILED) != 0 ? " | C2D_FORMAT_MACROTILED" : "");
    }
    if (pair.source.prepare(input, C2D_SOURCE) && pair.target.prepare(output, C2D_TARGET)) return true;
    // Either picture may have failed half way. Dropping both leaves an empty pair, from which the
    // next conversion can start.
    release(pair);
    return false;
}

/// C2D takes target rectangles as they are before the rotation, like those of the aspect fit.
int32_t draw(const C2dSurfacePair& pair, const Conversion& conversion) {
    // An output of 1080 x 1920 at 90 degrees gives a frame of 1920 x 1080, which the rotation then
    // turns upright.
    const Rect frame = Rect::covering(exchangeIfSideways(conversion.output, conversion.rotation));
    const bool sideways = isSideways(conversion.rotation);
    if (sideways && conversion.originalResolution) {
        LOG_C2D2("Aspect ration of the video will be changed, as video is rotated");
    }
    // Without a sideways turn, originalResolution stretches the picture over the whole frame and
    // needs no bars. A sideways turn overrides that wish and goes through the aspect fit.
    const AspectFit fit = conversion.originalResolution && !sideways
                              ? AspectFit{frame, false}
                              : calculate_aspectratio(conversion.input, conversion.output, conversion.rotation);

    const C2dRotation rotation = rotationOf(conversion.rotation);
    const C2dObject picture{.surfaceId = pair.source.id(),
                            .foregroundColour = 0,
                            .configMask = fit.changed ? kFramedPictureMask : kWholePictureMask,
                            .sourceRect = fixedPoint(conversion.crop),
                            .targetRect = fixedPoint(fit.picture),
                            .next = nullptr};
    if (!fit.changed) {
        LOG_C2D2("[HWPP]WyHwPostProcess:: Entered Normal Mode mode");
        return c2d().draw(pair.target.id(), rotation, nullptr, 0, 0, &picture, 1);
    }
    LOG_C2D2("[HWPP]WyHwPostProcess:: Entered Aspect ratio change mode");
    // The bars head the list and link to the picture, so black fills the frame first and the
    // picture lands on top. The count of 2 given to draw must match this chain. The fill uses no
    // source surface, hence the id 0.
    const C2dObject bars{.surfaceId = 0,
                         .foregroundColour = conversion.outputFourcc == HWPP_FOURCC_NV12 ? kYuvBlack : kRgbBlack,
                         .configMask = kFillMask,
                         .sourceRect = fixedPoint(Rect::covering(conversion.input)),
                         .targetRect = fixedPoint(frame),
                         .next = &picture};
    return c2d().draw(pair.target.id(), rotation, nullptr, 0, 0, &bars, 2);
}

}  // namespace

// Returns 1 when all steps have succeeded. A failure in write, draw, finish or read keeps the
// prepared blocks, so the next conversion with the same formats and sizes can use them again.
mmBool WyHwPostProcessReal(const Conversion& conversion) {
    if (!isAcceptable(conversion)) return 0;
    const uint32_t start = vt_get_system_tick();
    auto& pair = *static_cast<C2dSurfacePair*>(conversion.surface);
    if (!prepare(pair, conversion) || !pair.source.write(conversion.in)) return 0;

    if (const int32_t result = draw(pair, conversion); result != 0) {
        LOG_C2D2("[HWPP]WyHwPostProcess::LINK_c2dDraw error %d", result);
        return 0;
    }
    // c2dDraw may return before the blit is done. Reading the target without waiting here could
    // fetch an unfinished picture.
    if (const int32_t result = c2d().finish(pair.target.id()); result != 0) {
        LOG_C2D2("[HWPP]WyHwPostProcess::LINK_c2dFinish error %d", result);
        return 0;
    }
    if (!pair.target.read(conversion.out)) return 0;
    LOG_C2D2("[HWPP]WyHwPostProcess::C2D time taken is %u", vt_get_system_tick() - start);
    return 1;
}

}  // namespace nuvorel::postproc
