// A build without OpenCV has no detector: every finder is refused at its creation.
#include "detector.h"
#include "face_cascade.h"

namespace nuvorel::host {

// Gives both classes bodies that need no library: `load` answers none whatever the path and
// digest, and no finder reports a detection or window. The empty `Network` and `Classifier` still
// have to be complete types ahead of the destructors and move assignments, because deleting
// through `unique_ptr` requires it.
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

// The caller's sums stay as they were, so an empty optional is still empty afterwards.
std::vector<Detection> FaceDetector::detect(const GreyImage&, double, std::optional<AreaSums>&) {
    return {};
}

struct FaceCascade::Classifier {};

FaceCascade::FaceCascade(std::unique_ptr<Classifier> classifier) : classifier_(std::move(classifier)) {}
FaceCascade::FaceCascade(FaceCascade&&) noexcept = default;
FaceCascade& FaceCascade::operator=(FaceCascade&&) noexcept = default;
FaceCascade::~FaceCascade() = default;

std::optional<FaceCascade> FaceCascade::load(const std::string&, std::string_view) {
    return std::nullopt;
}

// The callback is never called, and the answer is false whatever the two numbers are.
bool FaceCascade::findsAtLeast(const GreyImage&, int, int, const std::function<bool(const Window&)>&) {
    return false;
}

std::vector<Window> FaceCascade::windows(const GreyImage&, int) {
    return {};
}

}  // namespace nuvorel::host
