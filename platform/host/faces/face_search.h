#pragma once

#include <vector>

#include "detector.h"
#include "grey_image.h"

namespace nuvorel::host {

/// In pixels.
struct Face {
    std::array<Point, 2> eyes;  ///< The one on the left of the picture first.
    double confidence;          ///< 0 to 1.
};

/// @return the faces whose eyes are `smallest` to `largest` pixels apart, one for each, the surest first.
std::vector<Face> findFaces(FaceDetector& detector, const GreyImage& picture, double smallest, double largest);

}  // namespace nuvorel::host
