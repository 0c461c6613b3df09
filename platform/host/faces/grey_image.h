#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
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
    /// A place along one side of the picture: the corner before it and how far past that corner it lies.
    struct Place {
        int corner;
        double past;
    };
    Place placeAcross(double x) const;
    Place placeDown(double y) const;

    /// Over the rectangles from the picture's corner to each of `across` at `down`, which lie inside it: one in `sums`
    /// for each.
    void sumsTo(std::span<const Place> across, Place down, std::span<double> sums) const;

    int width_;
    int height_;
    std::unique_ptr<double[]> sums_;  ///< (width + 1) x (height + 1): the first row and column are 0
};

}  // namespace nuvorel::host
