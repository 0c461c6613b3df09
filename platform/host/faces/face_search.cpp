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

/// A face is accepted at many neighbouring places and sizes, a chance pattern at very few. This many make it even odds.
/// Four are enough to pass 0.4, where callers draw the line: a tilted or badly lit face often gets no more.
constexpr double kHitsAtEvenOdds = 5;

struct Box {
    double centreX;
    double centreY;
    double side;
};

/// The accepted windows of one face.
class Cluster {
public:
    void add(const Box& box) {
        sum_ = {sum_.centreX + box.centreX, sum_.centreY + box.centreY, sum_.side + box.side};
        ++hits_;
    }

    bool takes(const Box& box) const {
        const Box own = mean();
        const double distance = std::hypot(box.centreX - own.centreX, box.centreY - own.centreY);
        return distance < kSameFace * std::max(box.side, own.side);
    }

    Face face() const {
        const Box box = mean();
        return {box.centreX, box.centreY + (kEyeLevel - 0.5) * box.side, kEyeDistance * box.side,
                hits_ / (hits_ + kHitsAtEvenOdds)};
    }

private:
    Box mean() const { return {sum_.centreX / hits_, sum_.centreY / hits_, sum_.side / hits_}; }

    Box sum_{};
    int hits_ = 0;
};

/// Tries every window of `level`, which is the picture shrunk by `scale`.
void searchLevel(const Cascade& cascade, const GreyImage& level, double scale, std::vector<Cluster>& clusters) {
    const IntegralImage integral(level);
    const int side = cascade.windowSize();
    for (int y = 0; y + side <= level.height; ++y) {
        for (int x = 0; x + side <= level.width; ++x) {
            if (!cascade.accepts(integral, x, y)) continue;
            const Box box{(x + side / 2.0) * scale, (y + side / 2.0) * scale, side * scale};
            const auto home = std::find_if(clusters.begin(), clusters.end(),
                                           [&](const Cluster& cluster) { return cluster.takes(box); });
            (home != clusters.end() ? *home : clusters.emplace_back()).add(box);
        }
    }
}

}  // namespace

std::vector<Face> findFaces(const Cascade& cascade, GreyImage image, double smallest, double largest) {
    const int width = image.width;
    const int height = image.height;
    const double windowEyes = kEyeDistance * cascade.windowSize();

    std::vector<Cluster> clusters;
    double scale = std::max(1.0, smallest / windowEyes);
    for (; scale * windowEyes <= largest && scale * cascade.windowSize() <= std::min(width, height);
         scale *= kScaleStep) {
        const int levelWidth = static_cast<int>(std::lround(width / scale));
        const int levelHeight = static_cast<int>(std::lround(height / scale));
        while (image.width > 2 * levelWidth) image = image.resized((image.width + 1) / 2, (image.height + 1) / 2);
        searchLevel(cascade, image.resized(levelWidth, levelHeight), scale, clusters);
    }

    std::vector<Face> faces(clusters.size());
    std::transform(clusters.begin(), clusters.end(), faces.begin(), [](const Cluster& each) { return each.face(); });
    std::stable_sort(faces.begin(), faces.end(),
                     [](const Face& a, const Face& b) { return a.confidence > b.confidence; });
    return faces;
}

}  // namespace nuvorel::host
