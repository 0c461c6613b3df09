// One conversion of the Zelmar4 back end.
#include <algorithm>

#include "postproc/back_ends.h"
#include "postproc/padded_picture.h"
#include "postproc/shared_region.h"
#include "postproc/wy_qmix/back_end.h"
#include "postproc/wy_qmix/device.h"

namespace nuvorel::postproc {
namespace {

/// This chip's decoder says 1088 rows of a frame that it lays out with 1080.
Conversion withTrueHeight(Conversion conversion) {
    // The height decides where the chroma is looked for. In a frame 1920 wide, 1088 rows would put
    // it 8 * 1920 = 15360 bytes too far. The crop is cut as well, so that it does not reach below
    // the last row. Only the local copy changes, not the caller's conversion.
    if (conversion.input.height == 1088) {
        conversion.input.height = 1080;
        conversion.crop.height = std::min(conversion.crop.height, conversion.input.height);
    }
    return conversion;
}

/// @return the line that announces the copying of the input; null for a format that the device cannot read.
const char* copyMessage(const Conversion& conversion) {
    // Affects the wording of the log line only; both cases are copied in the same way.
    const bool isWhole = conversion.input.width % kBlockSide == 0;
    switch (conversion.inputFourcc) {
        case HWPP_FOURCC_NV12:
            return isWhole ? "Copying input case V4L2_PIX_FMT_NV12"
                           : "Copying Multiple of width case V4L2_PIX_FMT_NV12";
        case HWPP_FOURCC_YU12:
            return isWhole ? "Copying input case V4L2_PIX_FMT_YUV420"
                           : "Copying Multiple of width case V4L2_PIX_FMT_YUV420";
        case HWPP_FOURCC_RGBP: return "Copying input case V4L2_PIX_FMT_RGB565";
        default: return nullptr;
    }
}

void logPicture(const char* side, const QmixPicture& picture) {
    printf_wy("WyHwPostDecodeConvert: %s width %d, %s height %d", side, picture.fullSize.width, side,
              picture.fullSize.height);
    printf_wy("WyHwPostDecodeConvert: x %d, y %d", picture.rect.x, picture.rect.y);
    printf_wy("WyHwPostDecodeConvert: chg_w %d, chg_h %d", picture.rect.width, picture.rect.height);
}

/// The device takes the destination as it is before the rotation. Only a sideways picture keeps its aspect ratio.
QmixPicture describeDestination(const Conversion& conversion, const PaddedPicture& output) {
    const auto fourcc = static_cast<uint32_t>(conversion.outputFourcc);
    // An upright picture is stretched over the whole output. The frame is the padded size, but the
    // rectangle covers only the rows and columns that the caller asked for.
    if (!isSideways(conversion.rotation)) return {output.fullSize(), Rect::covering(conversion.output), fourcc};
    // Frame and window are transposed together, to stay in one coordinate system. Padding aside,
    // an output of 720x1280 at 90 degrees is described as 1280x720.
    return {output.fullSize().transposed(), conversion.fittedWindow().transposed(), fourcc};
}

// Source and destination must both be set before the one-shot run, and setting the source also
// requests the buffer that the run queues. The pixels must already be in the surface's source
// area.
bool runDevice(const Conversion& conversion, const PaddedPicture& input, const PaddedPicture& output) {
    const auto& surface = *static_cast<const QmixSurface*>(conversion.surface);
    const int fd = qmixDevice().dev_fd;
    const auto version = static_cast<int32_t>(qmixDevice().hw_ver);

    const QmixPicture source{input.fullSize(), conversion.crop, static_cast<uint32_t>(conversion.inputFourcc)};
    logPicture("src", source);
    if (qmix_v4l2_set_src(fd, version, source) < 0) {
        printf_wy("==== Tobrel: WyHwPreEncodeCConvert :q7r_qmix.hw_ver  fail %d\n", version);
        return false;
    }

    const QmixPicture destination = describeDestination(conversion, output);
    logPicture("out", destination);
    if (qmix_v4l2_set_dst(fd, destination, conversion.rotation, surface.destination.physicalAddress) < 0) {
        printf_wy("==== Tobrel: WyHwPostDecodeConvert :qmix_v4l2_set_dst fail phys_addr   %d\n",
                  static_cast<int32_t>(surface.destination.physicalAddress));
        return false;
    }

    // The device needs physical addresses, while copyIn wrote through the mapped one. Both use the
    // offsets of the same PaddedPicture, so they agree on where each plane starts.
    const uint32_t luma = surface.source.physicalAddress;
    if (qmix_handle_oneshot(fd, {luma, luma + input.cbOffset(), luma + input.crOffset()}) < 0) {
        // qmix_handle_oneshot releases the buffers only when all its steps succeed, so a failed
        // run has to do it here.
        qmix_v4l2_clr_buf(fd);
        printf_wy("==== Tobrel: WyHwColorConvert :q7r_qmix.hw_ver fail   %d\n", version);
        return false;
    }
    return true;
}

bool convert(const Conversion& conversion) {
    const bool isRgbOutput = conversion.outputFourcc == HWPP_FOURCC_RGBP;
    // The device is not needed when nothing changes. The height has been corrected by now, so NV12
    // input given as 1920x1088 counts as equal to an output of 1920x1080 and is simply copied.
    if (conversion.input == conversion.output && conversion.inputFourcc == conversion.outputFourcc &&
        conversion.rotation == 0) {
        const int32_t pixels = conversion.output.area();
        // RGB565 takes two bytes per pixel and NV12 one and a half: 640x480 needs 614400 or 460800
        // bytes.
        wy_memmove(conversion.out, conversion.in, isRgbOutput ? pixels * 2 : pixels * 3 / 2);
        return true;
    }

    const char* message = copyMessage(conversion);
    if (message == nullptr) {
        printf_wy("Unsupported input format");
        return false;
    }
    // Only the width of the input is padded to whole blocks, whereas the output is padded both
    // ways. Changing either size moves the chroma offsets and the space needed in the region.
    const PaddedPicture input(conversion.inputFourcc, conversion.input,
                              {conversion.input.inWholeBlocks().width, conversion.input.height});
    const PaddedPicture output(isRgbOutput ? HWPP_FOURCC_RGBP : HWPP_FOURCC_NV12, conversion.output,
                               conversion.output.inWholeBlocks());
    // Must come before the copying, which writes both pictures into the region without a further
    // check here.
    if (!regionHolds(qmixDevice().totallength, input.bytes(), output.bytes())) return false;

    const auto& surface = *static_cast<const QmixSurface*>(conversion.surface);
    printf_wy("%s", message);
    input.copyIn(surface.source.bytes, conversion.in);
    // A sideways picture may not fill its frame, and the area is shared, so an older picture could
    // show at the edges.
    output.clear(surface.destination.bytes);
    // On failure the caller's output buffer is left untouched, as copyOut comes after this.
    if (!runDevice(conversion, input, output)) return false;
    if (isRgbOutput) printf_wy("====copying the RGB output data");
    output.copyOut(conversion.out, surface.destination.bytes);
    return true;
}

}  // namespace

// The checks run on the conversion as the caller gave it, and the height is corrected only
// afterwards. A closed device answers 0 before anything else is looked at.
mmBool WyHwPostProcessReal_zelmar4(const Conversion& conversion) {
    return qmixDevice().isOpen() && conversion.isSound() && convert(withTrueHeight(conversion));
}

}  // namespace nuvorel::postproc
