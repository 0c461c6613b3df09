#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nuvorel::host {

struct GreyImage {
    int width;
    int height;
    std::vector<uint8_t> pixels;
};

/// Sums of a picture over rectangles whose sides need not lie between pixels, for sampling it at any size without
/// aliasing. They are exact for pictures of up to 2^45 pixels.
class AreaSums {
public:
    explicit AreaSums(const GreyImage& image);

    /// @return the means of `columns` x `rows` squares with sides of `step` pixels, the first of which has its outer
    /// corner at (`left`, `top`). Each square is cut to the picture and to at least one pixel of it.
    GreyImage means(double left, double top, double step, int columns, int rows) const;

private:
    /// Over the rectangle from the picture's corner to (`x`, `y`), which lies inside it.
    double sumTo(double x, double y) const;

    int width_;
    int height_;
    std::vector<double> sums_;
};

}  // namespace nuvorel::host
