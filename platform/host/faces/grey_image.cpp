#include "grey_image.h"

#include <algorithm>
#include <cmath>

namespace nuvorel::host {
namespace {

/// The squares' sides along one side of the picture, where they begin and end. A square's end is its neighbour's
/// start unless the picture's edge moved either: then the two differ, and each is a place of its own.
struct Sides {
    std::vector<double> places;
    std::vector<int> first;  ///< of each square, into `places`
    std::vector<int> last;

    Sides(double start, double step, int length, int count) : first(count), last(count) {
        places.reserve(2 * static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const double begin = std::clamp(start + i * step, 0.0, length - 1.0);
            const double end = std::clamp(start + (i + 1) * step, begin + 1, static_cast<double>(length));
            if (places.empty() || places.back() != begin) places.push_back(begin);
            first[i] = static_cast<int>(places.size()) - 1;
            places.push_back(end);
            last[i] = static_cast<int>(places.size()) - 1;
        }
    }
};

/// std::lround of a value that fits an int, without the library call that costs more than the mean itself.
int roundedHalfAway(double value) {
    const int whole = static_cast<int>(value);
    const double rest = value - whole;  // exact: the two share the value's exponent or `whole` is 0
    return whole + (rest >= 0.5) - (rest <= -0.5);
}

}  // namespace

AreaSums::AreaSums(const GreyImage& image)
    : width_(image.width),
      height_(image.height),
      sums_(std::make_unique_for_overwrite<double[]>(static_cast<size_t>(width_ + 1) * (height_ + 1))) {
    std::fill_n(sums_.get(), width_ + 1, 0.0);
    const uint8_t* pixel = image.pixels.data();
    for (int y = 0; y < height_; ++y) {
        const double* above = &sums_[static_cast<size_t>(y) * (width_ + 1) + 1];
        double* sums = &sums_[static_cast<size_t>(y + 1) * (width_ + 1) + 1];
        sums[-1] = 0;
        double rowSum = 0;
        for (int x = 0; x < width_; ++x) {
            rowSum += *pixel++;
            sums[x] = above[x] + rowSum;
        }
    }
}

AreaSums::Place AreaSums::placeAcross(double x) const {
    const int column = std::min(static_cast<int>(x), width_ - 1);
    return {column, x - column};
}

AreaSums::Place AreaSums::placeDown(double y) const {
    const int row = std::min(static_cast<int>(y), height_ - 1);
    return {row, y - row};
}

// Inside a pixel the sum grows linearly each way, so the corners between the pixels give it everywhere.
void AreaSums::sumsTo(std::span<const Place> across, Place down, std::span<double> sums) const {
    const double* upper = &sums_[static_cast<size_t>(down.corner) * (width_ + 1)];
    const double* lower = upper + width_ + 1;
    for (size_t i = 0; i < across.size(); ++i) {
        const auto [x, past] = across[i];
        sums[i] = (upper[x] * (1 - past) + upper[x + 1] * past) * (1 - down.past) +
                  (lower[x] * (1 - past) + lower[x + 1] * past) * down.past;
    }
}

// The squares of a row share their sides with their neighbours, and a row its top with the bottom of the row above:
// the sums to each corner are found once and shared.
GreyImage AreaSums::means(double left, double top, double step, int columns, int rows) const {
    const Sides across(left, step, width_, columns);
    const Sides down(top, step, height_, rows);
    std::vector<Place> places(across.places.size());
    std::transform(across.places.begin(), across.places.end(), places.begin(),
                   [this](double x) { return placeAcross(x); });

    std::vector<double> upper(places.size());
    std::vector<double> lower(places.size());
    int lowerPlace = -1;
    GreyImage image{columns, rows, std::vector<uint8_t>(static_cast<size_t>(columns) * rows)};
    uint8_t* out = image.pixels.data();
    for (int row = 0; row < rows; ++row) {
        if (down.first[row] == lowerPlace) {
            std::swap(upper, lower);
        } else {
            sumsTo(places, placeDown(down.places[down.first[row]]), upper);
        }
        lowerPlace = down.last[row];
        sumsTo(places, placeDown(down.places[lowerPlace]), lower);
        const double height = down.places[down.last[row]] - down.places[down.first[row]];
        for (int column = 0; column < columns; ++column) {
            const int first = across.first[column];
            const int last = across.last[column];
            const double sum = lower[last] - lower[first] - upper[last] + upper[first];
            const double width = across.places[last] - across.places[first];
            *out++ = static_cast<uint8_t>(roundedHalfAway(sum / (width * height)));
        }
    }
    return image;
}

}  // namespace nuvorel::host
