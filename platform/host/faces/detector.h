#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "grey_image.h"

namespace nuvorel::host {

struct Point {
    double x;
    double y;
};

/// What the network says of one of its anchors, in the picture's pixels.
struct Detection {
    Point topLeft;
    Point bottomRight;
    std::array<Point, 2> eyes;  ///< The one on the left of the picture first.
    double logit;               ///< The log-odds that a face is there.
};

/// MediaPipe's full-range BlazeFace network, a single-shot detector of faces trained on a large set of photographs.
/// It was trained on squares of 256 x 256 colour pixels; the picture is fitted whole into a rectangle whose long side
/// is 256.
class FaceDetector {
public:
    /// Reads the network from `path`, when the file's SHA-256 is `digest` (in hexadecimal). The digest keeps anything
    /// else away from the ONNX parser, which throws on damaged input, where this library has no way to catch it.
    static std::optional<FaceDetector> load(const std::string& path, std::string_view digest);

    FaceDetector(FaceDetector&&) noexcept;
    FaceDetector& operator=(FaceDetector&&) noexcept;
    ~FaceDetector();

    /// @return each anchor whose log-odds are at least `leastLogit`.
    std::vector<Detection> detect(const GreyImage& picture, double leastLogit);
    /// The same, where `sums` keeps the picture's area sums for other looks at it: made here when the picture must be
    /// resampled to fit the network and they are not made yet.
    std::vector<Detection> detect(const GreyImage& picture, double leastLogit, std::optional<AreaSums>& sums);

private:
    struct Network;  // keeps OpenCV's headers to one file

    explicit FaceDetector(std::unique_ptr<Network> network);

    std::unique_ptr<Network> network_;
};

}  // namespace nuvorel::host
