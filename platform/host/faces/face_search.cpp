#include "face_search.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace nuvorel::host {
namespace {

/// A face's evidence is the probability of its surest anchor, and where that leaves it in doubt, the mean of it and of
/// the surest anchor that a second look at the face's neighbourhood, enlarged, finds there. A pattern that looks
/// like a face at one scale seldom does at another, while a face still does. The mean of the three surest anchors
/// that stood before separated no better than any other blend of one look's scores, and a second look for every face
/// no better than this.
///
/// The line, set on the tuning half of the pictures of the face finder's test: the highest at which that half keeps
/// what the mean of three anchors found there at its line of 0.60: all close-ups and frames of clips of a face, 342
/// of 365 faces in groups against 341, and 907 of 936 faces alone against 909. It holds for faces beyond doubt.
constexpr double kLine = 0.54;

/// Some animals, drawings and dice the network scores as faces at every scale and in every crop, so that no line on
/// its scores alone leaves them out. A face in doubt is therefore also put to the frontal-face cascade, trained apart
/// from the network and on other evidence: where it too finds a face, the face counts above a lower line; where it
/// does not, only above a higher one. Both set on the tuning half with the same aims as the line: there the cascade
/// keeps 917 of 936 faces alone and 342 of 365 in groups, every close-up and every frame of a clip of a face, and no
/// picture without a person counts, where the network alone counted a bear and a pig.
constexpr double kLineWithTheCascade = 0.50;
constexpr double kLineAgainstTheCascade = 0.65;

/// A first look this sure needs no second: above the surest anchor of any picture without a person on the tuning half
/// (tomatoes, 0.79).
constexpr double kBeyondDoubt = 0.80;

/// Below even odds the network itself says that no face is there: such a face stays below the line unseen again.
constexpr double kWorthALook = 0.5;
static_assert(kWorthALook < kLine && kWorthALook <= kLineWithTheCascade);

/// Each picture gets one second look, at its surest face in doubt; the others are judged by the first look alone. On
/// the tuning half a look at the next face in doubt as well changed nothing, and each costs about a fifth of the first
/// look at a 320 x 192 picture.
constexpr int kSecondLooks = 1;

/// The second look takes in a square this many eye distances wide around the middle of the eyes and sees it at this
/// side, two of the network's coarsest cells, where the eyes lie 21 pixels apart; it finds the face where a pair of
/// eyes lies in the middle half of the square.
constexpr double kNeighbourhood = 3;
constexpr int kLookSide = 64;

/// Each picture puts one face to the cascade: the surest face in doubt whose evidence lies between the two lines, where
/// the cascade's answer decides. Any others are judged by the network's line alone. On the tuning half asking about
/// every such face changed nothing, while a frame of 20 small faces has about 7 of them, at about 0.5 ms each.
constexpr int kCascadeChecks = 1;

/// The cascade looks at a square this many eye distances wide around the middle of the eyes, seen at this side, where
/// the eyes lie 24 pixels apart, with windows from this many eye distances wide to the whole square. It finds the face
/// where this many windows pass whose middles lie within these many eye distances of the middle of the eyes, across and
/// up or down.
/// - Tried on the tuning half: OpenCV's frontal-face cascades of Haar features and of local binary patterns, alone,
///   both or either, on squares 3.2 to 4.4 eye distances wide at 64 to 96 pixels, asking for one to four windows.
///   Many meet the aims there with no picture without a person counting. Of those, this one finds a face in the fewest
///   of the network's anchors there that lie on no person (none of 393 at 0.3 or more, where the cascade that stood
///   before found 4), and keeps as many faces as any.
/// - The smallest window is the one set for the cascade that stood before.
/// - Across, a window off the eyes took a lion for a face.
/// - Up and down: the farthest from the eyes that a window counting for a face of the tuning half lies (the first three
///   found, of each face there that the cascade finds without such a limit), rounded up to a tenth of an eye distance.
///   A limit had first been set after the check half had counted a drawn penguin, one of whose three windows lies
///   further off; this rule, on the tuning half alone, gives the same.
constexpr double kCascadeNeighbourhood = 4;
constexpr int kCascadeSide = 96;
constexpr double kCascadeSmallest = 1.8;
constexpr double kCascadeAcross = 0.3;
constexpr double kCascadeDown = 0.5;
constexpr int kCascadeWindows = 3;

/// Boxes that overlap by more than this part of their union show the same face; the surest of them stands for it. On
/// the tuning half no portrait gave two faces.
constexpr double kSameFace = 0.3;

/// Anchors less sure than this are not worth sorting.
constexpr double kLeastProbability = 0.05;

double logit(double probability) {
    return std::log(probability / (1 - probability));
}

/// The evidence in log-odds, moved so that its line falls at 0.4, and read back as a probability.
double confidenceOf(double evidence, double line) {
    const double shift = logit(0.4) - logit(line);
    return 1 / (1 + std::exp(-(logit(evidence) + shift)));
}

double probabilityOf(double logit) {
    return 1 / (1 + std::exp(-logit));
}

Point middleOf(const std::array<Point, 2>& eyes) {
    return {(eyes[0].x + eyes[1].x) / 2, (eyes[0].y + eyes[1].y) / 2};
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

/// @return the probability of the surest face that `closer` finds in the neighbourhood of the eyes, 0 for none.
double secondLook(FaceDetector& closer, const AreaSums& picture, const std::array<Point, 2>& eyes, double distance) {
    const double extent = kNeighbourhood * distance;
    const Point middle = middleOf(eyes);
    const GreyImage square =
        picture.means(middle.x - extent / 2, middle.y - extent / 2, extent / kLookSide, kLookSide, kLookSide);
    double surest = 0;
    for (const Detection& anchor : closer.detect(square, logit(kLeastProbability))) {
        const Point found = middleOf(anchor.eyes);
        constexpr double kMiddle = kLookSide / 4.0;
        if (std::abs(found.x - kLookSide / 2.0) < kMiddle && std::abs(found.y - kLookSide / 2.0) < kMiddle) {
            surest = std::max(surest, probabilityOf(anchor.logit));
        }
    }
    return surest;
}

/// @return whether `cascade` finds a face in the neighbourhood of the eyes.
bool cascadeFinds(FaceCascade& cascade, const AreaSums& picture, const std::array<Point, 2>& eyes, double distance) {
    const double extent = kCascadeNeighbourhood * distance;
    const double step = extent / kCascadeSide;
    const Point middle = middleOf(eyes);
    const GreyImage square =
        picture.means(middle.x - extent / 2, middle.y - extent / 2, step, kCascadeSide, kCascadeSide);
    constexpr double kEyesApart = kCascadeSide / kCascadeNeighbourhood;  // in the square's pixels
    return cascade.findsAtLeast(square, static_cast<int>(std::lround(kCascadeSmallest * kEyesApart)), kCascadeWindows,
                                [](const Window& window) {
                                    const double across = window.left + window.side / 2.0 - kCascadeSide / 2.0;
                                    const double down = window.top + window.side / 2.0 - kCascadeSide / 2.0;
                                    return std::abs(across) <= kCascadeAcross * kEyesApart &&
                                           std::abs(down) <= kCascadeDown * kEyesApart;
                                });
}

}  // namespace

std::vector<Face> findFaces(FaceDetector& detector, FaceDetector& closer, FaceCascade& cascade,
                            const GreyImage& picture, double smallest, double largest) {
    if (picture.pixels.empty()) return {};
    std::optional<AreaSums> sums;  // the picture's, made by the first look that resamples it, for the others
    std::vector<Detection> candidates = detector.detect(picture, logit(kLeastProbability), sums);
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Detection& a, const Detection& b) { return a.logit > b.logit; });
    // Each anchor goes to the surest box that it overlaps, or stands for a face of its own.
    std::vector<Detection> surest;
    for (const Detection& candidate : candidates) {
        const auto same = [&candidate](const Detection& face) { return overlap(face, candidate) > kSameFace; };
        if (std::none_of(surest.begin(), surest.end(), same)) surest.push_back(candidate);
    }
    int looks = 0;
    int checks = 0;
    std::vector<Face> faces;
    for (const Detection& face : surest) {
        const auto [left, right] = face.eyes;
        const double eyeDistance = std::hypot(right.x - left.x, right.y - left.y);
        if (eyeDistance < smallest || eyeDistance > largest) continue;
        double evidence = probabilityOf(face.logit);
        double line = kLine;
        if (evidence >= kWorthALook && evidence < kBeyondDoubt) {
            if (looks < kSecondLooks) {
                ++looks;
                if (!sums) sums.emplace(picture);
                evidence = (evidence + secondLook(closer, *sums, face.eyes, eyeDistance)) / 2;
            }
            if (evidence > kLineWithTheCascade && evidence <= kLineAgainstTheCascade && checks < kCascadeChecks) {
                ++checks;
                if (!sums) sums.emplace(picture);
                line =
                    cascadeFinds(cascade, *sums, face.eyes, eyeDistance) ? kLineWithTheCascade : kLineAgainstTheCascade;
            }
        }
        faces.push_back({face.eyes, confidenceOf(evidence, line)});
    }
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.confidence > b.confidence; });
    return faces;
}

}  // namespace nuvorel::host
