#include "face_search.h"

#include <algorithm>
#include <cmath>

namespace nuvorel::host {
namespace {

/// A face's evidence is the mean probability of its three surest anchors, a missing one counting as 0. A face makes
/// several neighbouring anchors sure of it, of both sizes, while a chance pattern seldom convinces more than one.
constexpr size_t kAgreeing = 3;

/// The evidence at which callers' line of 0.4 falls. Set on the tuning half of the pictures of the face finder's test,
/// before its account pictures joined it, as the next hundredth above the most evidence that a picture without a
/// person gave there (a tiger gave 0.598). On the larger tuning half the same rule would give
/// 0.70 (tomatoes), which loses a sixth of the close-ups and a fifth of the group faces and still counts a die and a
/// cat.
constexpr double kLine = 0.60;

/// Boxes that overlap by more than this part of their union show the same face; the surest of them stands for it. On
/// the tuning half no portrait gave two faces.
constexpr double kSameFace = 0.3;

/// Anchors less sure than this add too little to a face's evidence to be worth sorting.
constexpr double kLeastProbability = 0.05;

double logit(double probability) {
    return std::log(probability / (1 - probability));
}

/// The evidence in log-odds, moved so that the line falls at 0.4, and read back as a probability.
double confidenceOf(double evidence) {
    static const double shift = logit(0.4) - logit(kLine);
    return 1 / (1 + std::exp(-(logit(evidence) + shift)));
}

double probabilityOf(double logit) {
    return 1 / (1 + std::exp(-logit));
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

/// The anchors that show one face.
struct Cluster {
    Detection surest;
    double evidence = 0;
    size_t anchors = 0;

    void add(const Detection& anchor) {
        if (anchors++ < kAgreeing) evidence += probabilityOf(anchor.logit) / kAgreeing;
    }
};

std::vector<Face> findFaces(FaceDetector& detector, const GreyImage& picture, double smallest, double largest) {
    if (picture.pixels.empty()) return {};
    std::vector<Detection> candidates = detector.detect(picture, logit(kLeastProbability));
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Detection& a, const Detection& b) { return a.logit > b.logit; });
    // Each anchor goes to the surest box that it overlaps, or starts one of its own.
    std::vector<Cluster> clusters;
    for (const Detection& candidate : candidates) {
        const auto same = [&candidate](const Cluster& face) { return overlap(face.surest, candidate) > kSameFace; };
        const auto home = std::find_if(clusters.begin(), clusters.end(), same);
        (home != clusters.end() ? *home : clusters.emplace_back(Cluster{candidate})).add(candidate);
    }
    std::vector<Face> faces;
    for (const Cluster& cluster : clusters) {
        const auto [left, right] = cluster.surest.eyes;
        const double eyeDistance = std::hypot(right.x - left.x, right.y - left.y);
        if (eyeDistance >= smallest && eyeDistance <= largest) {
            faces.push_back({cluster.surest.eyes, confidenceOf(cluster.evidence)});
        }
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.confidence > b.confidence; });
    return faces;
}

}  // namespace nuvorel::host
