#include "grey_image.h"

#include <algorithm>

namespace nuvorel::host {
namespace {

constexpr int kUnit = 256;

/// The two neighbours that one new sample lies between.
struct Tap {
    int first;
    int second;
    int weight;  ///< Of the second, in 1 / kUnit.

    int blend(int a, int b) const { return a * (kUnit - weight) + b * weight; }
};

std::vector<Tap> tapsFor(int from, int to) {
    std::vector<Tap> taps(to);
    for (int i = 0; i < to; ++i) {
        const double position = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
        const int first = static_cast<int>(position);
        taps[i] = {first, std::min(first + 1, from - 1), static_cast<int>((position - first) * kUnit)};
    }
    return taps;
}

}  // namespace

GreyImage GreyImage::resized(int newWidth, int newHeight) const {
    GreyImage image{newWidth, newHeight, std::vector<uint8_t>(static_cast<size_t>(newWidth) * newHeight)};
    const std::vector<Tap> columns = tapsFor(width, newWidth);
    uint8_t* out = image.pixels.data();
    for (const Tap& row : tapsFor(height, newHeight)) {
        const uint8_t* upper = &pixels[static_cast<size_t>(row.first) * width];
        const uint8_t* lower = &pixels[static_cast<size_t>(row.second) * width];
        for (const Tap& column : columns) {
            const int value = row.blend(column.blend(upper[column.first], upper[column.second]),
                                        column.blend(lower[column.first], lower[column.second]));
            *out++ = static_cast<uint8_t>((value + kUnit * kUnit / 2) / (kUnit * kUnit));
        }
    }
    return image;
}

IntegralImage::IntegralImage(const GreyImage& image)
    : stride_(image.width + 1), sums_(static_cast<size_t>(stride_) * (image.height + 1)) {
    const uint8_t* pixel = image.pixels.data();
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* above = at(1, y);
        uint32_t* sums = &sums_[static_cast<size_t>(y + 1) * stride_ + 1];
        uint32_t rowSum = 0;
        for (int x = 0; x < image.width; ++x) {
            rowSum += *pixel++;
            sums[x] = above[x] + rowSum;
        }
    }
}

}  // namespace nuvorel::host
