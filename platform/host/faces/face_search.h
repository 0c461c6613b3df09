#pragma once

#include <vector>

#include "cascade.h"
#include "grey_image.h"

namespace nuvorel::host {

/// In pixels.
struct Face {
    double centreX;
    double eyeY;
    double eyeDistance;
    double confidence;  ///< 0 to 1.
};

/// @return the faces whose eyes are `smallest` to `largest` pixels apart, the surest first.
std::vector<Face> findFaces(const Cascade& cascade, GreyImage image, double smallest, double largest);

}  // namespace nuvorel::host
