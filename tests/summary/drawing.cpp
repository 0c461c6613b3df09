#include "drawing.h"

#include <algorithm>
#include <cmath>

namespace nuvorel::test {
namespace {

/// A soft light or dark patch, in eye distances from the middle of the eyes. It is mirrored to the other side.
struct Patch {
    double x;
    double y;
    double width;
    double height;
    double light;
};

constexpr Patch kFeatures[] = {
    {0.0, -0.65, 0.70, 0.30, 35},   // forehead
    {0.5, -0.25, 0.28, 0.07, -70},  // brows
    {0.5, -0.03, 0.32, 0.20, -45},  // sockets
    {0.5, 0.00, 0.15, 0.08, -85},   // eyes
    {0.0, 0.25, 0.12, 0.40, 40},    // ridge of the nose
    {0.55, 0.45, 0.28, 0.22, 30},   // cheeks
    {0.12, 0.70, 0.15, 0.07, -65},  // nostrils
    {0.0, 1.08, 0.40, 0.08, -85},   // mouth
    {0.0, 1.50, 0.30, 0.15, 20},    // chin
};

}  // namespace

Drawing& Drawing::face(double x, double y, double eyeDistance) {
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const double u = std::abs(column + 0.5 - x) / eyeDistance;
            const double v = (row + 0.5 - y) / eyeDistance;
            const double radius = std::hypot(u / 1.1, (v - 0.3) / 1.55);
            if (radius > 1) continue;
            double level = 175 - 70 * std::pow(radius, 4);
            for (const Patch& patch : kFeatures) {
                const double distance = std::hypot((u - patch.x) / patch.width, (v - patch.y) / patch.height);
                level += patch.light * std::exp(-distance * distance);
            }
            pixels[row * width + column] = static_cast<uint8_t>(std::clamp(level, 0.0, 255.0));
        }
    }
    return *this;
}

}  // namespace nuvorel::test
