#pragma once

#include <vector>

#include "detector.h"
#include "face_cascade.h"
#include "grey_image.h"

namespace nuvorel::host {

/// In pixels.
struct Face {
    std::array<Point, 2> eyes;  ///< The one on the left of the picture first.
    double confidence;          ///< 0 to 1.
};

/// @return the faces whose eyes are `smallest` to `largest` pixels apart, one for each, the surest first. `detector`
/// looks at the whole picture; `closer`, another detector, takes a second look around each face that the first look
/// leaves in doubt, at a size of its own; `cascade` gives its own opinion on a face that the network leaves in doubt.
std::vector<Face> findFaces(FaceDetector& detector, FaceDetector& closer, FaceCascade& cascade,
                            const GreyImage& picture, double smallest, double largest);

}  // namespace nuvorel::host
