/*
 * Turns a fourcc and a size into a plan of up to three memory blocks, with the stride, the byte
 * count, the place in the caller's buffer and the log texts for each. Packed formats go through
 * planRows, which pads the rows, while TV12 goes through planDecoderPlanes, whose layout depends
 * on the chip. Nothing is allocated here: StagedPicture carries a plan out, and the conversion
 * compares plans to see whether its blocks still fit.
 */
#include "postproc/wy_c2d2/picture_plan.h"

#include "nuvorel/hw_post_processing.h"
#include "nuvorel/platform/c2d.h"
#include "postproc/log.h"
#include "services/arithmetic.h"
#include "services/chip.h"

namespace nuvorel::postproc {
namespace {

constexpr int32_t kStrideAlignment = 32;

constexpr char kAllocateInY[] = "[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc (mMemInY) return %d";
constexpr char kAllocateInC[] = "[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc (mMemInC)return %d";
constexpr char kWrite[] = "LINK_gsl_memory_write return %d";
constexpr char kWriteRows[] = "LINK_gsl_memory_write_multiple return %d";
constexpr char kWriteTiled[] = "[HWPP]WyHwPostProcess::LINK_gsl_memory_write return %d";
// The second number is the line that copyPlanes passes along with the result for any copy failure.
// The formats with one placeholder ignore it.
constexpr char kWriteRgb[] = "[HWPP]WyHwPostProcess::LINK_gsl_memory_write return %d, line %d";
constexpr char kReadLastRows[] = "[HWPP]WyHwPostProcess::LINK_gsl_memory_read_multiple (memdesc4)return %d";

// The entries stand in the order of the planes. planRows steps through them with its plane loop,
// so a table needs as many entries as its format has planes.
constexpr BlockMessages kNv12In[] = {{kAllocateInY, kWrite, kWriteRows}, {kAllocateInC, kWrite, kWriteRows}};
constexpr BlockMessages kTiledIn[] = {{kAllocateInY, kWriteTiled, kWriteTiled},
                                      {kAllocateInC, kWriteTiled, kWriteTiled}};
constexpr BlockMessages kYu12In[] = {
    {kAllocateInY, kWrite, kWrite},
    {"[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc (mMemInU)return %d", kWrite, kWrite},
    {"[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc (mMemInV)return %d", kWrite, kWrite},
};
constexpr BlockMessages kRgbIn[] = {
    {"[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc (GSLMemInRGB) return %d", kWriteRgb, kWriteRgb},
};
constexpr BlockMessages kNv12Out[] = {
    {"[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc (mMemOutY)return %d",
     "[HWPP]WyHwPostProcess::LINK_gsl_memory_read (memdesc3) return %d",
     "[HWPP]WyHwPostProcess::LINK_gsl_memory_read_multiple (memdesc3) return %d"},
    {"[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc(mMemOutC) return %d",
     "[HWPP]WyHwPostProcess::LINK_gsl_memory_read (memdesc4)return %d", kReadLastRows},
};
constexpr BlockMessages kRgbOut[] = {
    {"[HWPP]WyHwPostProcess::LINK_gsl_memory_alloc RGB565(GSLMemOutRGB)return %d",
     "[HWPP]WyHwPostProcess::LINK_gsl_memory_read RGB(memdesc3) return %d", kReadLastRows},
};

/// Gives each plane of a packed picture a block with rows a multiple of `alignment` bytes apart.
PicturePlan planRows(int32_t fourcc, uint32_t format, Size size, const BlockMessages* messages,
                     int32_t alignment = kStrideAlignment) {
    PicturePlan plan{format, size, {}, 0};
    const PackedPicture picture(fourcc, size);
    for (const PackedPlane& plane : picture.planes()) {
        // A row of 1000 bytes gets a stride of 1024 at the default alignment, so 720 such rows
        // take 737280 bytes.
        const int32_t stride = alignUp(plane.rowBytes, alignment);
        plan.blocks[plan.blockCount++] = {plane, stride, stride * plane.rows, messages++};
    }
    return plan;
}

/// The decoder's planes go over as they are, padding and all: each as a single row of the block's size.
PicturePlan planDecoderPlanes(Size size) {
    // For 1920 x 1080 the stride stays 1920 and the height becomes 1088, which makes 2088960 bytes
    // of luma.
    const int32_t stride = alignUp(size.width, 128);
    int32_t lumaBytes = stride * alignUp(size.height, 32);
    int32_t chromaBytes = 0;
    uint32_t format = C2D_COLOR_FORMAT_420_NV12;
    if (chipHasAlignedPlanes()) {
        LOG_C2D2("HWPP]WyHwPostProcess Entered in 4K alignment calculation");
        // The end of the whole picture is rounded up, not each plane, and chroma takes up the
        // difference. For 1920 x 1080 chroma has 544 rows or 1044480 bytes, and the total of
        // 3133440 is already a multiple of 4096.
        chromaBytes = alignUp(lumaBytes + stride * alignUp(size.height / 2, 16), 4096) - lumaBytes;
    } else {
        LOG_C2D2("HWPP]WyHwPostProcess Entered 8K alignment calculation");
        // Here each plane is rounded by itself. For 1920 x 1080 luma is already 255 times 8192,
        // while chroma grows from 1044480 to 1048576 bytes.
        lumaBytes = alignUp(lumaBytes, 8192);
        chromaBytes = alignUp(stride * alignUp(size.height / 2, 32), 8192);
        format |= C2D_FORMAT_MACROTILED;
    }
    const BlockPlan luma{{0, lumaBytes, 1}, stride, lumaBytes, &kTiledIn[0]};
    // Chroma starts right after the padded luma, so the caller's buffer must have this very
    // padding. With rows at 1, copyPlanes moves the plane in one piece.
    const BlockPlan chroma{{lumaBytes, chromaBytes, 1}, stride, chromaBytes, &kTiledIn[1]};
    return {format, size, {luma, chroma}, 2};
}

}  // namespace

bool isC2dInput(int32_t fourcc) {
    // What can be drawn to can also be read from; the other two formats are for input alone.
    return isC2dOutput(fourcc) || fourcc == HWPP_FOURCC_YU12 || fourcc == HWPP_FOURCC_TV12;
}

bool isC2dOutput(int32_t fourcc) {
    return fourcc == HWPP_FOURCC_NV12 || fourcc == HWPP_FOURCC_RGBP;
}

PicturePlan planInput(int32_t fourcc, Size size) {
    if (fourcc == HWPP_FOURCC_TV12) return planDecoderPlanes(size);
    if (fourcc == HWPP_FOURCC_NV12) return planRows(fourcc, C2D_COLOR_FORMAT_420_NV12, size, kNv12In);
    if (fourcc == HWPP_FOURCC_YU12) return planRows(fourcc, C2D_COLOR_FORMAT_420_I420, size, kYu12In);
    PicturePlan plan = planRows(fourcc, C2D_COLOR_FORMAT_565_RGB, size, kRgbIn);
    // Sets four bytes a pixel aside, while the stride stays that of the two-byte rows: 1280 x 720
    // gets 3686400 bytes, of which the rows span 1843200.
    plan.blocks[0].bytes = alignUp(size.width, kStrideAlignment) * size.height * 4;
    return plan;
}

PicturePlan planOutput(int32_t fourcc, Size size) {
    if (fourcc == HWPP_FOURCC_NV12) return planRows(fourcc, C2D_COLOR_FORMAT_420_NV12, size, kNv12Out);
    // Twice the usual alignment in bytes comes to 32 pixels of two bytes each.
    return planRows(fourcc, C2D_COLOR_FORMAT_565_RGB, size, kRgbOut, kStrideAlignment * 2);
}

}  // namespace nuvorel::postproc
