#include "grey_image.h"

#include <algorithm>
#include <cmath>

namespace nuvorel::host {

AreaSums::AreaSums(const GreyImage& image)
    : width_(image.width), height_(image.height), sums_(static_cast<size_t>(width_ + 1) * (height_ + 1)) {
    const uint8_t* pixel = image.pixels.data();
    for (int y = 0; y < height_; ++y) {
        const double* above = &sums_[static_cast<size_t>(y) * (width_ + 1) + 1];
        double* sums = &sums_[static_cast<size_t>(y + 1) * (width_ + 1) + 1];
        double rowSum = 0;
        for (int x = 0; x < width_; ++x) {
            rowSum += *pixel++;
            sums[x] = above[x] + rowSum;
        }
    }
}

// Inside a pixel the sum grows linearly each way, so the corners between the pixels give it everywhere.
double AreaSums::sumTo(double x, double y) const {
    const int column = std::min(static_cast<int>(x), width_ - 1);
    const int row = std::min(static_cast<int>(y), height_ - 1);
    const double across = x - column;
    const double down = y - row;
    const double* upper = &sums_[static_cast<size_t>(row) * (width_ + 1) + column];
    const double* lower = upper + width_ + 1;
    return (upper[0] * (1 - across) + upper[1] * across) * (1 - down) +
           (lower[0] * (1 - across) + lower[1] * across) * down;
}

GreyImage AreaSums::means(double left, double top, double step, int columns, int rows) const {
    struct Span {
        double first;
        double last;
    };
    const auto spansOf = [&](double start, int length, int count) {
        std::vector<Span> spans(count);
        for (int i = 0; i < count; ++i) {
            const double first = std::clamp(start + i * step, 0.0, length - 1.0);
            spans[i] = {first, std::clamp(start + (i + 1) * step, first + 1, static_cast<double>(length))};
        }
        return spans;
    };
    const std::vector<Span> across = spansOf(left, width_, columns);

    GreyImage image{columns, rows, std::vector<uint8_t>(static_cast<size_t>(columns) * rows)};
    uint8_t* out = image.pixels.data();
    for (const Span& row : spansOf(top, height_, rows)) {
        for (const Span& column : across) {
            const double sum = sumTo(column.last, row.last) - sumTo(column.first, row.last) -
                               sumTo(column.last, row.first) + sumTo(column.first, row.first);
            *out++ = static_cast<uint8_t>(std::lround(sum / ((column.last - column.first) * (row.last - row.first))));
        }
    }
    return image;
}

}  // namespace nuvorel::host
