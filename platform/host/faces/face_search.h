#pragma once

#include <functional>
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

/// A square window of the picture, in its pixels.
struct Window {
    double centreX;
    double centreY;
    double side;
};

/// Has the cascade look at every window of the picture, at each size for eyes `smallest` to `largest` pixels apart,
/// and calls `accepted` with each window that it takes for a face.
void scanWindows(const Cascade& cascade, GreyImage image, double smallest, double largest,
                 const std::function<void(const Window&)>& accepted);

/// @return the faces whose eyes are `smallest` to `largest` pixels apart, the surest first.
std::vector<Face> findFaces(const Cascade& cascade, GreyImage image, double smallest, double largest);

}  // namespace nuvorel::host
