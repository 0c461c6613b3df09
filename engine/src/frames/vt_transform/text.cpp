/*
 * Lays a rectangle of RGB565 text over a frame, letting the frame show wherever the text has the
 * key colour. The two RGB entry points differ in whether a raised end flag stops the work between
 * rows. The YUV one converts the frame to a temporary RGB565 buffer, overlays that in place and
 * converts it back.
 */
#include <algorithm>
#include <cstring>

#include "frames/rgb_picture.h"
#include "nuvorel/color_conversion.h"
#include "nuvorel/globals.h"
#include "nuvorel/vt_transform.h"
#include "services/heap.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

enum class OnExportStop { kGiveUp, kGoOn };

void overlayRow(Rgb565Picture frame, Rgb565Picture out, int y, VT_text_overlay overlay) {
    const auto copyColumns = [&](int from, int to) {
        // The frame and the output may be one buffer, as in VT_Add_Text_yuv, so the copy has to
        // allow overlap.
        std::memmove(&out.at(from, y), &frame.at(from, y), sizeof(uint16_t) * (to - from));
    };
    const auto row = static_cast<uint32_t>(y);
    const auto width = static_cast<uint32_t>(frame.width);
    if (row < overlay.y || row - overlay.y >= overlay.height || overlay.x >= width) {
        copyColumns(0, frame.width);
        return;
    }
    const auto left = static_cast<int>(overlay.x);
    // Clips at the right edge: text 30 wide at x = 90 in a frame 100 wide fills columns 90 to 99.
    // The rows of the text still lie a full overlay.width apart.
    const auto right = static_cast<int>(overlay.x + std::min(overlay.width, width - overlay.x));
    const uint16_t* text = overlay.pixels + size_t{row - overlay.y} * overlay.width;
    // With the low bits dropped, a key of (255, 0, 255) matches text pixels of 0xF81F.
    const uint16_t key = truncateToRgb565({overlay.key[0], overlay.key[1], overlay.key[2]});
    copyColumns(0, left);
    for (int x = left; x < right; ++x) out.setWord(x, y, text[x - left] == key ? frame.word(x, y) : text[x - left]);
    copyColumns(right, frame.width);
}

PixelResult addText(const ICImageDef* frame, const ICImageDef* out, const VT_text_overlay& overlay,
                    OnExportStop onStop) {
    if (overlay.pixels == nullptr || !hasPixels(frame) || !hasPixels(out)) return kRefused;
    const Rgb565Picture from(*frame);
    // The size comes from the frame, so the output's buffer must hold at least as many pixels.
    const Rgb565Picture to(withPixels(*frame, out->imgPtr));
    for (int y = 0; y < from.height; ++y) {
        if (onStop == OnExportStop::kGiveUp && VT_end_flag != 0) return kRefused;
        overlayRow(from, to, y, overlay);
    }
    return kDone;
}

}  // namespace

int32_t VT_Add_Text(const ICImageDef* frame, ICImageDef* out, VT_text_overlay overlay) {
    return addText(frame, out, overlay, OnExportStop::kGiveUp);
}

int32_t VT_Add_Text_BlackFrame(const ICImageDef* frame, ICImageDef* out, VT_text_overlay overlay) {
    return addText(frame, out, overlay, OnExportStop::kGoOn);
}

int32_t VT_Add_Text_yuv(const ICImageDef* frame, ICImageDef* out, VT_text_overlay overlay) {
    if (overlay.pixels == nullptr || frame == nullptr) return kRefused;
    // The position is left unchecked, because overlayRow cuts off whatever hangs over the right or
    // bottom edge.
    if (overlay.width > frame->uWidth || overlay.height > frame->uHeight) return kRefused;
    auto pixels = HeapArray<uint8_t>::uninitialized(pixelCount(*frame) * sizeof(uint16_t));
    ICImageDef rgb{frame->uWidth, frame->uHeight, IC_FORMAT_RGB565, pixels.data(), nullptr};
    if (!pixels || Convert_ycbcr420fp_to_rgb565(frame, &rgb) == kRefused) return kRefused;
    addText(&rgb, &rgb, overlay, OnExportStop::kGoOn);
    return Convert_rgb565_to_yuv420fp(&rgb, out);
}
