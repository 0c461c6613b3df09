// A conversion, in as many passes as the scaler's range demands.
#include <algorithm>

#include "postproc/log.h"
#include "postproc/padded_picture.h"
#include "postproc/shared_region.h"
#include "postproc/wy_mblit/hal_format.h"
#include "postproc/wy_mblit/scaler.h"
#include "services/scope_exit.h"

namespace nuvorel::postproc {
namespace {

// An intermediate pass goes half as far as the scaler could, which leaves room for rounding its size.
constexpr int32_t kIntermediateShrink = kZelmarLargestShrink / 2;
constexpr int32_t kIntermediateGrowth = kZelmarLargestGrowth / 2;

// Multiplying instead of dividing keeps the test exact, with no rounded quotient. If both limits
// were 4, a side of 100 could become anything from 25 to 400.
bool isWithinRange(int32_t side, int32_t target) {
    return side <= target * kZelmarLargestShrink && target <= side * kZelmarLargestGrowth;
}

bool isWithinRange(Size size, Size target) {
    return isWithinRange(size.width, target.width) && isWithinRange(size.height, target.height);
}

// An axis already in range goes straight to its target while the other one catches up, and
// std::min stops the rounding from carrying it past the largest growth. An axis out of range moves
// by half the limit. Were that limit 4, a side of 100 bound for 1000 would become 200 and then 400
// before rounding, and 400 is near enough for the last pass.
int32_t intermediateSide(int32_t side, int32_t target) {
    if (isWithinRange(side, target)) return std::min(roundSide(target), side * kZelmarLargestGrowth);
    return roundSide(side > target ? side / kIntermediateShrink : side * kIntermediateGrowth);
}

ZelmarTransform transformOf(uint32_t rotation) {
    switch (rotation) {
        case 90: return ZELMAR_ROTATE_90;
        case 180: return ZELMAR_ROTATE_180;
        case 270: return ZELMAR_ROTATE_270;
        default: return ZELMAR_ROTATE_0;
    }
}

// The planes lie one behind another in `area`, at the offsets that PaddedPicture works out, so the
// copying and the scaler must use the same picture object. `fw` and `fh` give the padded frame,
// while `rect` is the part of it to read or write.
ZelmarImage describe(uint8_t* area, const PaddedPicture& picture, int32_t fourcc, const Rect& rect, uint32_t rotation) {
    return {.x = rect.x,
            .y = rect.y,
            .w = rect.width,
            .h = rect.height,
            .fw = picture.fullSize().width,
            .fh = picture.fullSize().height,
            .format = V4L2_PIX_2_HAL_PIXEL_FORMAT(fourcc),
            .yAddress = area,
            .uAddress = area + picture.cbOffset(),
            .vAddress = area + picture.crOffset(),
            .rotation = transformOf(rotation),
            .cacheable = 1,
            .drmMode = 0,
            .narrowRgb = 0,
            .acquireFence = -1,
            .releaseFence = -1,
            .memoryType = kZelmarMappedMemory};
}

// Leaves -1 behind, so a second call on the same image closes nothing.
void closeReleaseFence(ZelmarImage& image) {
    if (image.releaseFence >= 0) wy_close_file(std::exchange(image.releaseFence, -1));
}

}  // namespace

bool Scaler::runFrame(ZelmarImage& source, ZelmarImage& destination) const {
    // Set up before the run so that the fences are closed on every way out, the two failures
    // included.
    const ScopeExit closeFences([&] {
        closeReleaseFence(source);
        closeReleaseFence(destination);
    });
    if (const int32_t result = run_(handle_, &source, &destination); result < 0) {
        LOG_MBLT("[%s]::zelmar_mbt_m2m_run fail : ret=%d\n", model_.worker, result);
        return false;
    }
    // The destination must not be read before this wait has succeeded, as run_ only starts the
    // frame.
    if (wait_(handle_) < 0) {
        LOG_MBLT("[%s]::error : zelmar_mbt_m2m_wait_frame_done", model_.worker);
        return false;
    }
    return true;
}

bool Scaler::runPass(const Conversion& pass, const Rect& window) const {
    Size fullInput = pass.input.inWholeBlocks();
    // A model that does not pad the height still gets a width in whole blocks. This choice also
    // moves the chroma offsets, which follow from the full size.
    if (!model_.padsSourceHeight) fullInput.height = pass.input.height;
    const PaddedPicture input(pass.inputFourcc, pass.input, fullInput);
    const PaddedPicture output(HWPP_FOURCC_NV12, pass.output, pass.output.inWholeBlocks());
    if (!input.hasKnownFormat()) {
        printf_wy("Unsupported input format");
        return false;
    }
    if (!regionHolds(region_.size(), input.bytes(), output.bytes())) return false;

    const auto& surface = *static_cast<const ScalerSurface*>(pass.surface);
    input.copyIn(surface.source, pass.in);
    // The region is used again by each pass, so the remains of an earlier picture would otherwise
    // show around the window.
    output.clear(surface.destination);

    // The rotation goes with the destination alone. The crop is therefore given in the input's own
    // orientation.
    ZelmarImage source = describe(surface.source, input, pass.inputFourcc, pass.crop, 0);
    ZelmarImage destination = describe(surface.destination, output, HWPP_FOURCC_NV12, window, pass.rotation);
    if (const int32_t result = config_(handle_, &source, &destination); result < 0) {
        LOG_MBLT("[%s]::zelmar_mbt_m2m_config fail : ret=%d\n", model_.worker, result);
        return false;
    }
    printf_wy("profiling conversion");
    const uint32_t start = vt_get_system_tick();
    if (!runFrame(source, destination)) return false;
    // Such a model spoils the rows under the window, so they are cleared once more after the frame
    // is done. A window with y 60 and height 600 has them cleared from row 660 on.
    if (model_.writesBelowWindow) output.clear(surface.destination, window.y + window.height);
    if (stop_(handle_) < 0) {
        LOG_MBLT("[%s]::error : zelmar_mbt_stop_exclusive", model_.worker);
        return false;
    }
    printf_wy("time taken for conversion is %u", vt_get_system_tick() - start);
    output.copyOut(pass.out, surface.destination);
    return true;
}

// From the second intermediate pass on, the same buffer is both input and output. That works
// because runPass copies the input into the ION region before it copies anything out. `conversion`
// is changed only after the pass has succeeded.
bool Scaler::runIntermediatePass(Conversion& conversion, Size size) const {
    // It is as large as the destination area, so it holds whatever a pass can write.
    HeapArray<uint8_t>& intermediate = static_cast<ScalerSurface*>(conversion.surface)->intermediate;
    if (!intermediate) intermediate = HeapArray<uint8_t>::uninitialized(kDestinationBytes);
    if (!intermediate) {
        printf_wy("tempBuff Allocation failed in WyHwPreEncodeCConvertCropReal_Extended\n");
        return false;
    }

    Conversion pass = conversion;
    pass.out = intermediate.data();
    pass.output = size;
    // The rotation is left to the last pass; applied here too, it would add up.
    pass.rotation = 0;
    if (!pass.isSound() || !runPass(pass, Rect::covering(size))) return false;

    conversion.in = intermediate.data();
    conversion.input = size;
    conversion.inputFourcc = HWPP_FOURCC_NV12;
    conversion.crop = Rect::covering(size);
    return true;
}

bool Scaler::convert(const Conversion& conversion, Passes passes) const {
    if (handle_ == nullptr || !conversion.isSound()) return false;
    const uint32_t rotation = conversion.rotation;
    if (conversion.input == conversion.output && conversion.inputFourcc == HWPP_FOURCC_NV12 && rotation == 0) {
        // NV12 takes one and a half bytes per pixel: 1280x720 is 921600 pixels and 1382400 bytes.
        wy_memmove(conversion.out, conversion.in, conversion.output.area() * 3 / 2);
        return true;
    }

    // The window is settled first: an intermediate picture no longer has the input's aspect ratio.
    const bool stretches = conversion.originalResolution && !isSideways(rotation);
    const Rect window = stretches ? Rect::covering(conversion.output) : conversion.fittedWindow();

    // The scaler's range applies to what it reads and writes: the crop and the window, not the frames around them.
    const Size target = exchangeIfSideways(window.size(), rotation);
    const bool mayRepeat = passes == Passes::kAsNeeded && (rotation == 0 || rotation == 180 || isSideways(rotation));
    Conversion rest = conversion;
    // With Passes::kOne, or a rotation not listed above, the loop is skipped and the scaler gets a
    // single pass even if the sizes are out of its range.
    while (mayRepeat && !isWithinRange(rest.crop.size(), target)) {
        const Size next{intermediateSide(rest.crop.width, target.width),
                        intermediateSide(rest.crop.height, target.height)};
        if (!runIntermediatePass(rest, next)) return false;
    }
    // Only the input side of `rest` has changed, so this pass writes to the caller's own output
    // and applies the rotation.
    return runPass(rest, window);
}

}  // namespace nuvorel::postproc
