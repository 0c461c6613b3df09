#include "face_search.h"

#include <algorithm>
#include <cmath>

namespace nuvorel::host {
namespace {

constexpr double kScaleStep = 1.1;

// Where the eyes are in a window that the cascade accepts, as parts of its side.
constexpr double kEyeDistance = 0.4;
constexpr double kEyeLevel = 0.38;

/// Windows show the same face when their centres are nearer than this part of the larger one's side.
constexpr double kSameFace = 0.3;

/// A pattern that one window alone shows is not worth a closer look.
constexpr int kLeastHits = 2;

// The closer look at a candidate: windows this many sizes either way, each this much larger than the last, and
// moved by up to this many of their own pixels in each direction. The scan's grid of sizes and places is too coarse
// to tell a face from chance by its hits: a small face, or one between two of its sizes, gets as few as a pattern.
constexpr int kNearSizes = 3;
constexpr double kNearSizeStep = 1.05;
constexpr int kNearShift = 4;

/// Blocks whose means are less than this many grey levels apart are a tie within the rounding of the pixels, which
/// noise, or the coding of a clip, decides either way. Inside a smooth bright shape, such as a cell under the
/// microscope, the patterns of a face can come from such ties alone.
constexpr uint32_t kTie = 1;

/// A face's evidence is how far the windows around it clear the cascade's last stage whichever way their ties go,
/// added up over the picture and its mirror image: a frontal face is accepted both ways round, and at most
/// neighbouring places and sizes. In real photographs without a face (text, engines, leaves, gravel, the moon, a cat,
/// a cell) chance patterns stay below 6, while more than nine in ten of a set of portraits reach 8. This much makes
/// it even odds, which puts the line of 0.4 that callers draw at 8.
constexpr double kEvidenceAtEvenOdds = 12;

bool sameFace(const Window& a, const Window& b) {
    return std::hypot(a.centreX - b.centreX, a.centreY - b.centreY) < kSameFace * std::max(a.side, b.side);
}

/// The accepted windows of one face.
class Cluster {
public:
    void add(const Window& window) {
        sum_ = {sum_.centreX + window.centreX, sum_.centreY + window.centreY, sum_.side + window.side};
        ++hits_;
    }

    int hits() const { return hits_; }
    Window mean() const { return {sum_.centreX / hits_, sum_.centreY / hits_, sum_.side / hits_}; }

private:
    Window sum_{};
    int hits_ = 0;
};

/// @return the evidence for a face in `window`.
double evidenceFor(const Cascade& cascade, const AreaSums& picture, const Window& window) {
    const int side = cascade.windowSize();
    const int span = side + 2 * kNearShift;
    double evidence = 0;
    for (int size = -kNearSizes; size <= kNearSizes; ++size) {
        const double scale = window.side / side * std::pow(kNearSizeStep, size);
        const double left = window.centreX - span / 2.0 * scale;
        const double top = window.centreY - span / 2.0 * scale;
        for (const bool mirrored : {false, true}) {
            const IntegralImage near(picture.means(left, top, scale, span, mirrored));
            for (int y = 0; y + side <= span; ++y) {
                for (int x = 0; x + side <= span; ++x) evidence += cascade.sureMargin(near, x, y, kTie).value_or(0);
            }
        }
    }
    return evidence;
}

}  // namespace

void scanWindows(const Cascade& cascade, GreyImage image, double smallest, double largest,
                 const std::function<void(const Window&)>& accepted) {
    const int width = image.width;
    const int height = image.height;
    const int side = cascade.windowSize();
    const double windowEyes = kEyeDistance * side;
    for (double scale = std::max(1.0, smallest / windowEyes);
         scale * windowEyes <= largest && scale * side <= std::min(width, height); scale *= kScaleStep) {
        const int levelWidth = static_cast<int>(std::lround(width / scale));
        const int levelHeight = static_cast<int>(std::lround(height / scale));
        while (image.width > 2 * levelWidth) image = image.resized((image.width + 1) / 2, (image.height + 1) / 2);
        const GreyImage level = image.resized(levelWidth, levelHeight);
        const IntegralImage integral(level);
        for (int y = 0; y + side <= level.height; ++y) {
            for (int x = 0; x + side <= level.width; ++x) {
                if (cascade.accepts(integral, x, y)) {
                    accepted({(x + side / 2.0) * scale, (y + side / 2.0) * scale, side * scale});
                }
            }
        }
    }
}

std::vector<Face> findFaces(const Cascade& cascade, GreyImage image, double smallest, double largest) {
    const AreaSums picture(image);
    std::vector<Cluster> clusters;
    scanWindows(cascade, std::move(image), smallest, largest, [&clusters](const Window& window) {
        const auto home = std::find_if(clusters.begin(), clusters.end(),
                                       [&](const Cluster& cluster) { return sameFace(cluster.mean(), window); });
        (home != clusters.end() ? *home : clusters.emplace_back()).add(window);
    });

    struct Candidate {
        Window window;
        double confidence;
    };
    std::vector<Candidate> candidates;
    for (const Cluster& cluster : clusters) {
        if (cluster.hits() < kLeastHits) continue;
        const double evidence = evidenceFor(cascade, picture, cluster.mean());
        candidates.push_back({cluster.mean(), evidence / (evidence + kEvidenceAtEvenOdds)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.confidence > b.confidence; });

    // The grouping can split the hits of one face; it is the surest of its parts.
    std::vector<Window> taken;
    std::vector<Face> faces;
    for (const Candidate& candidate : candidates) {
        const Window& box = candidate.window;
        const auto near = [&box](const Window& face) { return sameFace(face, box); };
        if (std::any_of(taken.begin(), taken.end(), near)) continue;
        taken.push_back(box);
        faces.push_back(
            {box.centreX, box.centreY + (kEyeLevel - 0.5) * box.side, kEyeDistance * box.side, candidate.confidence});
    }
    return faces;
}

}  // namespace nuvorel::host
