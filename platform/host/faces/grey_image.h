#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nuvorel::host {

struct GreyImage {
    int width;
    int height;
    std::vector<uint8_t> pixels;

    /// Bilinear, so good for shrinking by a factor of two at the most.
    GreyImage resized(int newWidth, int newHeight) const;
};

/// For each point between the pixels, the sum of all pixels above and to the left of it. The sums may wrap: the
/// differences that give a block's sum are still right.
class IntegralImage {
public:
    explicit IntegralImage(const GreyImage& image);

    int stride() const { return stride_; }
    const uint32_t* at(int x, int y) const { return &sums_[static_cast<size_t>(y) * stride_ + x]; }

private:
    int stride_;
    std::vector<uint32_t> sums_;
};

}  // namespace nuvorel::host
