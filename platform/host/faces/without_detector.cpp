// A build without OpenCV has no detector: every finder is refused at its creation.
#include "detector.h"

namespace nuvorel::host {

struct FaceDetector::Network {};

FaceDetector::FaceDetector(std::unique_ptr<Network> network) : network_(std::move(network)) {}
FaceDetector::FaceDetector(FaceDetector&&) noexcept = default;
FaceDetector& FaceDetector::operator=(FaceDetector&&) noexcept = default;
FaceDetector::~FaceDetector() = default;

std::optional<FaceDetector> FaceDetector::load(const std::string&, std::string_view) {
    return std::nullopt;
}

std::vector<Detection> FaceDetector::detect(const GreyImage&, double) {
    return {};
}

std::vector<Detection> FaceDetector::detect(const GreyImage&, double, std::optional<AreaSums>&) {
    return {};
}

}  // namespace nuvorel::host
