/*
 * Maps V4L2 fourccs to the numbers of the scalers through a single switch, and logs whatever it
 * does not list.
 */
#include "postproc/wy_mblit/hal_format.h"

#include <linux/videodev2.h>

#include "nuvorel/hw_post_processing.h"
#include "nuvorel/platform/zelmar_scaler.h"
#include "postproc/log.h"

namespace nuvorel::postproc {

int32_t V4L2_PIX_2_HAL_PIXEL_FORMAT(int32_t fourcc) {
    // The labels mix the HWPP codes with those of the kernel header. Their values must all differ,
    // as a repeated one would not compile.
    switch (fourcc) {
        case HWPP_FOURCC_RGB4: return ZELMAR_FORMAT_RGBA;
        case V4L2_PIX_FMT_RGB24: return 3;
        case HWPP_FOURCC_RGBP: return ZELMAR_FORMAT_RGB565;
        case V4L2_PIX_FMT_BGR32: return 5;
        case V4L2_PIX_FMT_NV16: return 16;
        case V4L2_PIX_FMT_NV21: return 17;
        case V4L2_PIX_FMT_YUYV: return 20;
        case V4L2_PIX_FMT_UYVY: return 0x103;
        case V4L2_PIX_FMT_NV61: return 0x106;
        case HWPP_FOURCC_TV12: return 0x107;
        case V4L2_PIX_FMT_YVYU: return 0x116;
        case V4L2_PIX_FMT_VYUY: return 0x118;
        case HWPP_FOURCC_YU12: return ZELMAR_FORMAT_YU12;
        case HWPP_FOURCC_NV12: return ZELMAR_FORMAT_NV12;
        // Android's HAL numbers this format by its fourcc, 0x32315659, so the value passes through
        // unchanged.
        case V4L2_PIX_FMT_YVU420: return fourcc;
        default:
            LOG_MBLT("%s::unmatched V4L2_PIX color_space(%d)\n", "int V4L2_PIX_2_HAL_PIXEL_FORMAT(int)", fourcc);
            return -1;
    }
}

}  // namespace nuvorel::postproc
