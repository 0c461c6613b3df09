#include "face_search.h"

#include <algorithm>
#include <cmath>

namespace nuvorel::host {
namespace {

/// The detector's probability of a face at which callers' line of 0.4 falls. Set on the tuning half of the pictures of
/// the face finder's test, as the next twentieth above the surest face that it found there in a picture without one
/// (0.74, a piece of a photograph that shows no face at all).
constexpr double kLine = 0.75;

/// Boxes that overlap by more than this part of their union show the same face; the surest of them stands for it.
constexpr double kSameFace = 0.3;

/// Weaker candidates are not worth sorting: their confidence would be below this.
constexpr double kLeastConfidence = 0.05;

double logit(double probability) {
    return std::log(probability / (1 - probability));
}

/// The detector's log-odds, moved so that its line falls at 0.4 and read back as a probability.
const double kShift = logit(0.4) - logit(kLine);

double confidenceOf(double logit) {
    return 1 / (1 + std::exp(-(logit + kShift)));
}

double overlap(const Detection& a, const Detection& b) {
    const auto area = [](Point topLeft, Point bottomRight) {
        return std::max(0.0, bottomRight.x - topLeft.x) * std::max(0.0, bottomRight.y - topLeft.y);
    };
    const double shared =
        area({std::max(a.topLeft.x, b.topLeft.x), std::max(a.topLeft.y, b.topLeft.y)},
             {std::min(a.bottomRight.x, b.bottomRight.x), std::min(a.bottomRight.y, b.bottomRight.y)});
    const double both = area(a.topLeft, a.bottomRight) + area(b.topLeft, b.bottomRight) - shared;
    return both > 0 ? shared / both : 0;
}

}  // namespace

std::vector<Face> findFaces(FaceDetector& detector, const GreyImage& picture, double smallest, double largest) {
    if (picture.pixels.empty()) return {};
    std::vector<Detection> candidates = detector.detect(picture, logit(kLeastConfidence) - kShift);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Detection& a, const Detection& b) { return a.logit > b.logit; });
    std::vector<Detection> kept;
    std::vector<Face> faces;
    for (const Detection& candidate : candidates) {
        const auto same = [&candidate](const Detection& face) { return overlap(face, candidate) > kSameFace; };
        if (std::any_of(kept.begin(), kept.end(), same)) continue;
        kept.push_back(candidate);
        const auto [left, right] = candidate.eyes;
        const double eyeDistance = std::hypot(right.x - left.x, right.y - left.y);
        if (eyeDistance >= smallest && eyeDistance <= largest) {
            faces.push_back({candidate.eyes, confidenceOf(candidate.logit)});
        }
    }
    return faces;
}

}  // namespace nuvorel::host
