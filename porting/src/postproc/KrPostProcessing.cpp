#include "nuvorel/KrPostProcessing.h"

#include "nuvorel/color_conversion.h"
#include "nuvorel/wys_util.h"
#include "postproc/back_ends.h"

namespace {

ICImageDef describe(char* pixels, enumImageFormat format, uint32_t width, uint32_t height) {
    auto* bytes = reinterpret_cast<uint8_t*>(pixels);
    return {width, height, format, bytes, bytes != nullptr ? bytes + size_t{width} * height : nullptr};
}

bool convertColours(const ICImageDef& source, ICImageDef destination) {
    switch (destination.eFormat) {
        case IC_FORMAT_YCbCr420_FRAME_PK:
            printf_wy("KrPPcolorConversion: color format is IC_FORMAT_YCbCr420_FRAME_PK");
            if (IC_convert_ycbcr420lp_to_ycbcr420fp(&source, &destination) != 0) return true;
            printf_wy("KrPPcolorConversion:IC_convert_ycbcr420lp_to_ycbcr420fp fail\n");
            return false;
        case IC_FORMAT_RGB565:
            printf_wy("KrPPcolorConversion: color format is IC_FORMAT_RGB565");
            if (IC_convert_ycbcr420lp_to_rgb565(&source, &destination) != 0) return true;
            printf_wy("KrPPcolorConversion:IC_convert_ycbcr420lp_to_rgb565 fail\n");
            return false;
        default: printf_wy("KrPPcolorConversion: this is not handled"); return false;
    }
}

}  // namespace

uint32_t KrPPgetMediaBuffer(uintptr_t* buffer, uint32_t, uint32_t, uint32_t, uint32_t) {
    return nuvorel::postproc::getQMIXbuffer(buffer);
}

int32_t KrPpResizeAndColorConversion(HwPPHandle* surface, char* in, char* out, uint32_t inputWidth,
                                     uint32_t inputHeight, uint32_t outputWidth, uint32_t outputHeight,
                                     uint32_t rotation, int32_t inputFourcc, uint8_t originalResolution,
                                     uint32_t cropWidth, uint32_t cropHeight) {
    if (WyHwPostProcess == nullptr) return 0;
    HwPPRectDef geometry{static_cast<int32_t>(inputWidth),  static_cast<int32_t>(inputHeight),
                         static_cast<int32_t>(outputWidth), static_cast<int32_t>(outputHeight),
                         static_cast<int32_t>(cropWidth),   static_cast<int32_t>(cropHeight)};
    return WyHwPostProcess(surface, in, out, rotation, inputFourcc, HWPP_FOURCC_NV12, originalResolution, &geometry);
}

uint32_t KrPPcolorConversion(char* in, char* out, enumImageFormat format, uint32_t width, uint32_t height) {
    printf_wy("KrPPcolorConversion: begin ");
    const bool converted =
        convertColours(describe(in, IC_FORMAT_YCbCr420_LP, width, height), describe(out, format, width, height));
    if (!converted) wy_free(out);
    printf_wy("KrPPcolorConversion: end");
    return converted ? 1 : 0;
}
