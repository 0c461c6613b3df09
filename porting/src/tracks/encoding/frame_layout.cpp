/*
 * Arranges packed NV12 frames in the memory layout that the device's encoder reads. The
 * constructor picks the layout and the buffer size from the chip and the color format, and copy()
 * then follows that choice. padFrame() stands apart: it enlarges a cropped frame to full size
 * before copy() sees it.
 */
#include "tracks/encoding/frame_layout.h"

#include <algorithm>

#include "nuvorel/color_conversion.h"
#include "nuvorel/globals.h"
#include "nuvorel/platform/media/MediaDefs.h"
#include "services/arithmetic.h"
#include "services/chip.h"

namespace nuvorel {
namespace {

constexpr uint32_t kAligningChipFamily = 2;
constexpr uint64_t kPage = 4096;

uint64_t alignedStride(FrameSize size) {
    return alignUp<uint64_t>(size.width, 128);
}

// For 1920 by 1080 the stride stays 1920 and the rows grow to 1088, so chroma starts at byte
// 2088960.
uint64_t alignedLumaBytes(FrameSize size) {
    return alignedStride(size) * alignUp<uint64_t>(size.height, 32);
}

/// Copies `bytes` that are packed in rows of `width` into rows of `stride`.
void spreadRows(const uint8_t* from, size_t bytes, size_t width, uint8_t* to, size_t stride) {
    for (size_t done = 0; done < bytes; done += width, to += stride) {
        // The last row may be shorter than width, so no byte past the source is read.
        std::copy_n(from + done, std::min(width, bytes - done), to);
    }
}

/// `step` is the distance between two samples of one component.
void padPlane(const uint8_t* plane, FrameSize from, uint8_t* padded, FrameSize to, size_t step) {
    for (size_t y = 0; y < to.height; ++y, padded += to.width) {
        // Rows past the source repeat its last one: from 720 to 736 rows, rows 720 to 735 copy row
        // 719.
        std::copy_n(plane + std::min<size_t>(y, from.height - 1) * from.width, from.width, padded);
        // Stepping back by whole samples keeps the components apart: 1 for luma, 2 for interleaved
        // chroma, so U extends U and V extends V.
        for (size_t x = from.width; x < to.width; ++x) padded[x] = padded[x - step];
    }
}

}  // namespace

FrameLayout::FrameLayout(FrameSize size, int32_t colorFormat) : size_(size), bufferBytes_(size.bytes()) {
    if (chipType != kAligningChipFamily) {
        if (colorFormat == android::OMX_COLOR_FormatYUV420Planar) kind_ = Kind::kPlanar;
    } else if (chipHasAlignedPlanes()) {
        kind_ = Kind::kAligned;
        const uint64_t chromaRows = alignUp<uint64_t>(divideRoundingUp<uint64_t>(size.height, 2), 16);
        // For 1920 by 1080, 540 chroma rows become 544. 2088960 + 1044480 = 3133440 is already a
        // multiple of 4096, and the extra page makes 3137536.
        bufferBytes_ = alignUp(alignedLumaBytes(size) + alignedStride(size) * chromaRows, kPage) + kPage;
    } else {
        // The family's older chips want the room for an aligned chroma plane, yet read the planes packed.
        bufferBytes_ = alignUp<uint64_t>(size.lumaBytes(), 2048) + size.lumaBytes() / 2;
    }
}

bool FrameLayout::copy(const uint8_t* frame, uint8_t* buffer) const {
    switch (kind_) {
        case Kind::kPlanar: return copyPlanar(frame, buffer);
        case Kind::kAligned: copyAligned(frame, buffer); break;
        case Kind::kPacked: std::copy_n(frame, size_.bytes(), buffer); break;
    }
    return true;
}

// Splits the interleaved chroma into separate planes. The cast is needed only because ICImageDef
// holds non-const pointers. A zero from the converter means refusal.
bool FrameLayout::copyPlanar(const uint8_t* frame, uint8_t* buffer) const {
    auto* pixels = const_cast<uint8_t*>(frame);
    const ICImageDef in{size_.width, size_.height, IC_FORMAT_YCbCr420_LP, pixels, pixels + size_.lumaBytes()};
    ICImageDef out{size_.width, size_.height, IC_FORMAT_YCbCr420_FRAME_PK, buffer, buffer + size_.lumaBytes()};
    return IC_convert_ycbcr420lp_to_ycbcr420fp(&in, &out) != 0;
}

void FrameLayout::copyAligned(const uint8_t* frame, uint8_t* buffer) const {
    const size_t luma = size_.lumaBytes();
    spreadRows(frame, luma, size_.width, buffer, alignedStride(size_));
    // A chroma row holds width bytes, half as many pairs, so it spreads with the same stride as
    // luma.
    spreadRows(frame + luma, luma / 2, size_.width, buffer + alignedLumaBytes(size_), alignedStride(size_));
}

// Chroma has half the rows but the same row width in bytes. A source under 2 by 2 would leave no
// chroma row to repeat.
void padFrame(const uint8_t* frame, FrameSize from, uint8_t* padded, FrameSize to) {
    padPlane(frame, from, padded, to, 1);
    padPlane(frame + from.lumaBytes(), {from.width, from.height / 2}, padded + to.lumaBytes(),
             {to.width, to.height / 2}, 2);
}

}  // namespace nuvorel
