/*
 * Turns an RGBA icon into luma, chroma and alpha, and mixes its luma into a larger frame.
 * VT_convert_aRGB888_YUV420LP splits off the alpha and has RGB2YUV2 convert the colours;
 * VT_Blend_YUV420LP then takes the results, of which it reads just the luma plane and the alpha.
 * Rows follow each other without padding in all the buffers.
 */
#include "export/transcode_framework/icon_blend.h"

#include <algorithm>

#include "nuvorel/wys_util.h"
#include "services/arithmetic.h"
#include "services/heap.h"

namespace nuvorel {

uint8_t Limit1(int32_t value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void RGB2YUV2(const uint8_t* rgb, uint32_t width, uint32_t height, uint8_t* out) {
    const size_t pixels = size_t{width} * height;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* pixel = rgb + 3 * i;
        // The weights add up to 1024, which the shift divides out, and 16384 adds 16. Black gives
        // 16; white would come to 271, so the limit is needed.
        out[i] = Limit1((306 * pixel[0] + 601 * pixel[1] + 117 * pixel[2] + 16384) >> 10);
    }

    uint8_t* chroma = out + pixels;
    // Adding to the row, rather than subtracting from the unsigned height, keeps a height of 0
    // from wrapping.
    for (size_t row = 0; row + 1 < height; row += 2) {
        for (size_t column = 0; column + 1 < width; column += 2) {
            const uint8_t* upper = rgb + 3 * (row * width + column);
            const uint8_t* lower = upper + 3 * size_t{width};
            const auto largest = [&](int c) { return std::max({upper[c], upper[c + 3], lower[c], lower[c + 3]}); };
            // Each channel's maximum is taken by itself, so the three may come from different
            // pixels. Both sets of chroma weights add up to 0: a grey block gives 131072 >> 10 =
            // 128 twice.
            const int32_t r = largest(0);
            const int32_t g = largest(1);
            const int32_t b = largest(2);
            *chroma++ = Limit1((-173 * r - 339 * g + 512 * b + 131072) >> 10);
            *chroma++ = Limit1((512 * r - 429 * g - 83 * b + 131072) >> 10);
        }
    }
}

uint32_t VT_convert_aRGB888_YUV420LP(const uint8_t* rgba, uint8_t* yuvOut, uint8_t* alphaOut, uint32_t width,
                                     uint32_t height) {
    printf_wy("Extracting Alpha and RGB Data\n");
    const uint64_t pixels = uint64_t{width} * height;
    auto rgb = HeapArray<uint8_t>::uninitialized(3 * pixels);
    if (!rgb) return 0;
    for (size_t i = 0; i < pixels; ++i) {
        std::copy_n(rgba + 4 * i, 3, &rgb[3 * i]);
        alphaOut[i] = rgba[4 * i + 3];
    }
    printf_wy("RGB to YUV conversion\n");
    RGB2YUV2(rgb.data(), width, height, yuvOut);
    return 1;
}

uint32_t VT_Blend_YUV420LP(const uint8_t* icon, const uint8_t* alpha, uint8_t* frame, uint32_t iconWidth,
                           uint32_t iconHeight, uint32_t frameWidth, uint32_t frameHeight, uint32_t x, uint32_t y) {
    printf_wy("Merging Entered\n");
    if (icon == nullptr || alpha == nullptr || frame == nullptr) {
        printf_wy("Merging Failure_Null Pointer \n");
        return 0;
    }
    printf_wy("inside actual merge\n");
    printf_wy("start_x after mapping is %d", x);
    printf_wy("start_y after mapping is %d", y);

    // Rounded before the bounds tests, so that these see the real position: an x of 21 is tested
    // as 22. In 64 bits the sums below cannot wrap.
    const uint64_t left = alignUp<uint64_t>(x, 2);
    const uint64_t top = alignUp<uint64_t>(y, 2);
    if (top + iconHeight > frameHeight) {
        printf_wy(" The start position for y exceeds the boundary");
        return 0;
    }
    if (left + iconWidth > frameWidth) {
        printf_wy(" The start position for x exceeds the boundary");
        return 0;
    }

    for (uint32_t row = 0; row < iconHeight; ++row, icon += iconWidth, alpha += iconWidth) {
        uint8_t* luma = frame + (top + row) * frameWidth + left;
        for (uint32_t i = 0; i < iconWidth; ++i) {
            // The weights add up to 255 but the shift divides by 256, so the sum stays below 256
            // without a limit. Icon 200, alpha 128 and frame 100 give 100 + 49 = 149.
            luma[i] = static_cast<uint8_t>((icon[i] * alpha[i] >> 8) + ((255 - alpha[i]) * luma[i] >> 8));
        }
    }
    printf_wy("end of  actual merge\n");
    return 1;
}

}  // namespace nuvorel
