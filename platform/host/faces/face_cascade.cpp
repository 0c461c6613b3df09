#include "face_cascade.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <utility>

#include "trusted_file.h"

namespace nuvorel::host {
namespace {

/// Each scale looked at is this much larger than the one before.
constexpr double kScaleStep = 1.1;

/// OpenCV's detector of cascades searches as follows; the face finder's lines were set on its answers, and this search
/// finds the same windows, one for one:
/// - Each scale is a copy of the picture made smaller by its factor, in which windows of the cascade's own size are
///   looked at, a pixel apart where the factor is above this and two below.
constexpr double kFinestSteps = 2;
/// - The rows of a scale are shared out among bands of rows, one band for each this many places across; rounding
///   leaves out the last row when two pixels apart and the bands do not cover it evenly.
constexpr int kPlacesPerBand = 32;
/// - A window that fails the first stage is taken as a sign that the next one across will too: it is passed over.
/// - The stages' thresholds are lowered by this much.
constexpr float kStageMargin = 1e-5F;
/// - A window whose grey spreads no more than this (its standard deviation, in levels) is no face.
constexpr double kLeastSpread = 10;

/// The corners of a rectangle of a window in the area sums, from the window's corner.
struct Corners {
    std::array<int, 4> at;  ///< upper left, upper right, lower left, lower right

    template <class Sum>
    Sum sumAt(const Sum* window) const {
        return window[at[0]] - window[at[1]] - window[at[2]] + window[at[3]];
    }
};

/// A rectangle of a feature, in the cascade's window.
struct Rectangle {
    int x;
    int y;
    int width;
    int height;
    float weight;
};

}  // namespace

/// A stump-based cascade of Haar features, as OpenCV trains and stores them, with what a search needs.
struct FaceCascade::Classifier {
    /// What a window's evaluation reads of a stump, kept apart and small: most of a search is spent there.
    struct Stump {
        std::array<Corners, 3> corners;  ///< of its feature's rectangles, in sums of `stride` across
        std::array<float, 3> weights;    ///< 0 for the third when there are two
        float threshold;
        float below;  ///< added to the stage's sum when the feature is below the threshold
        float above;
    };
    struct Stage {
        size_t end;  ///< of its stumps
        float threshold;
    };
    int width = 0;  ///< of the window
    int height = 0;
    std::vector<Stump> stumps;
    std::vector<std::array<Rectangle, 3>> rectangles;  ///< of each stump's feature
    std::vector<Stage> stages;
    Corners spread{};  ///< where the window's spread of grey is measured: inside its border of one pixel
    int stride = 0;    ///< of the area sums for which the corners are set

    /// For each scale, reused: the picture made smaller, its area sums and those of its squares.
    std::vector<uint8_t> smaller;
    /// Unsigned, so that where a large picture's sums wrap around, a window's, taken modulo 2^32 too, stay exact.
    std::vector<uint32_t> sums;
    std::vector<uint32_t> squares;

    bool read(const cv::FileNode& root);
    void cornersFor(int sumsStride);
    void sumsOf(const cv::Mat& picture);
    /// @return 1 where the window at `x`, `y` passes every stage, 0 where it fails the first, -1 where it is no face
    /// for another reason. Only the first stage is looked at where `whole` is false; then 1 stands for passing it.
    int runAt(int x, int y, bool whole) const;
};

bool FaceCascade::Classifier::read(const cv::FileNode& root) {
    if (root.empty() || static_cast<std::string>(root["stageType"]) != "BOOST" ||
        static_cast<std::string>(root["featureType"]) != "HAAR") {
        return false;
    }
    width = static_cast<int>(root["width"]);
    height = static_cast<int>(root["height"]);
    if (width < 3 || height < 3 || width > 64 || height > 64) return false;

    std::vector<std::vector<Rectangle>> features;
    for (const cv::FileNode& feature : root["features"]) {
        if (static_cast<int>(feature["tilted"]) != 0) return false;
        std::vector<Rectangle>& parts = features.emplace_back();
        for (const cv::FileNode& node : feature["rects"]) {
            std::vector<double> values;
            node >> values;
            if (values.size() != 5) return false;
            const Rectangle rectangle{static_cast<int>(values[0]), static_cast<int>(values[1]),
                                      static_cast<int>(values[2]), static_cast<int>(values[3]),
                                      static_cast<float>(values[4])};
            if (rectangle.x < 0 || rectangle.y < 0 || rectangle.width < 0 || rectangle.height < 0 ||
                rectangle.x + rectangle.width > width || rectangle.y + rectangle.height > height) {
                return false;
            }
            parts.push_back(rectangle);
        }
        if (parts.size() < 2 || parts.size() > 3) return false;
    }
    for (const cv::FileNode& stage : root["stages"]) {
        for (const cv::FileNode& weak : stage["weakClassifiers"]) {
            std::vector<double> nodes;
            std::vector<double> leaves;
            weak["internalNodes"] >> nodes;
            weak["leafValues"] >> leaves;
            // A stump: no branches, one feature and its threshold.
            if (nodes.size() != 4 || leaves.size() != 2 || nodes[0] != 0 || nodes[1] != -1) return false;
            const auto feature = static_cast<size_t>(nodes[2]);
            if (nodes[2] < 0 || feature >= features.size()) return false;
            Stump stump{
                {}, {}, static_cast<float>(nodes[3]), static_cast<float>(leaves[0]), static_cast<float>(leaves[1])};
            std::array<Rectangle, 3>& parts = rectangles.emplace_back();
            std::copy(features[feature].begin(), features[feature].end(), parts.begin());
            for (size_t i = 0; i < parts.size(); ++i) stump.weights[i] = parts[i].weight;
            stumps.push_back(stump);
        }
        stages.push_back(
            {stumps.size(), static_cast<float>(static_cast<double>(stage["stageThreshold"])) - kStageMargin});
    }
    return !stages.empty() && stages.front().end > 0;
}

void FaceCascade::Classifier::cornersFor(int sumsStride) {
    if (stride == sumsStride) return;
    stride = sumsStride;
    const auto cornersOf = [this](int x, int y, int w, int h) {
        return Corners{{y * stride + x, y * stride + x + w, (y + h) * stride + x, (y + h) * stride + x + w}};
    };
    for (size_t s = 0; s < stumps.size(); ++s) {
        for (size_t i = 0; i < rectangles[s].size(); ++i) {
            const Rectangle& r = rectangles[s][i];
            stumps[s].corners[i] = cornersOf(r.x, r.y, r.width, r.height);
        }
    }
    spread = cornersOf(1, 1, width - 2, height - 2);
}

void FaceCascade::Classifier::sumsOf(const cv::Mat& picture) {
    const size_t size = static_cast<size_t>(stride) * (picture.rows + 1);
    sums.assign(size, 0);
    squares.assign(size, 0);
    for (int y = 0; y < picture.rows; ++y) {
        const uint8_t* pixel = picture.ptr<uint8_t>(y);
        const uint32_t* sumAbove = &sums[static_cast<size_t>(y) * stride + 1];
        const uint32_t* squareAbove = &squares[static_cast<size_t>(y) * stride + 1];
        uint32_t* sum = &sums[static_cast<size_t>(y + 1) * stride + 1];
        uint32_t* square = &squares[static_cast<size_t>(y + 1) * stride + 1];
        uint32_t rowSum = 0;
        uint32_t rowSquares = 0;
        for (int x = 0; x < picture.cols; ++x) {
            rowSum += pixel[x];
            rowSquares += static_cast<uint32_t>(pixel[x] * pixel[x]);
            sum[x] = sumAbove[x] + rowSum;
            square[x] = squareAbove[x] + rowSquares;
        }
    }
}

// The arithmetic, float and double where they are, is the trained cascade's as OpenCV evaluates it: the answers near
// a threshold depend on it.
int FaceCascade::Classifier::runAt(int x, int y, bool whole) const {
    const size_t corner = static_cast<size_t>(y) * stride + x;
    const uint32_t* window = sums.data() + corner;
    const uint32_t sum = spread.sumAt(window);
    const uint32_t sumOfSquares = spread.sumAt(squares.data() + corner);
    const double area = static_cast<double>(width - 2) * (height - 2);
    // The spread times the area: sqrt(area * sum of squares - sum^2).
    const double spreadTimesArea = area * sumOfSquares - static_cast<double>(sum) * sum;
    if (!(spreadTimesArea > 0)) return -1;
    const auto normalisation = static_cast<float>(1 / std::sqrt(spreadTimesArea));
    if (!(area * normalisation < 1 / kLeastSpread)) return -1;

    size_t first = 0;
    for (const Stage& stage : stages) {
        double total = 0;
        for (size_t i = first; i < stage.end; ++i) {
            const Stump& stump = stumps[i];
            float feature = stump.weights[0] * static_cast<float>(stump.corners[0].sumAt(window)) +
                            stump.weights[1] * static_cast<float>(stump.corners[1].sumAt(window));
            if (stump.weights[2] != 0.0F) {
                feature += stump.weights[2] * static_cast<float>(stump.corners[2].sumAt(window));
            }
            const double value = feature * normalisation;
            total += value < stump.threshold ? stump.below : stump.above;
        }
        if (total < stage.threshold) return &stage == &stages.front() ? 0 : -1;
        if (!whole) return 1;
        first = stage.end;
    }
    return 1;
}

FaceCascade::FaceCascade(std::unique_ptr<Classifier> classifier) : classifier_(std::move(classifier)) {}
FaceCascade::FaceCascade(FaceCascade&&) noexcept = default;
FaceCascade& FaceCascade::operator=(FaceCascade&&) noexcept = default;
FaceCascade::~FaceCascade() = default;

std::optional<FaceCascade> FaceCascade::load(const std::string& path, std::string_view digest) {
    const std::optional<std::vector<char>> bytes = trustedFileBytes(path, digest);
    if (!bytes) return std::nullopt;
    auto classifier = std::make_unique<Classifier>();
    {
        // As the network's, OpenCV's readers are not known to be safe on several threads at once.
        static std::mutex loading;
        const std::lock_guard lock(loading);
        const cv::FileStorage storage(std::string(bytes->begin(), bytes->end()),
                                      cv::FileStorage::READ | cv::FileStorage::MEMORY);
        if (!storage.isOpened() || !classifier->read(storage.getFirstTopLevelNode())) return std::nullopt;
    }
    return FaceCascade(std::move(classifier));
}

// Only the windows for which `wanted` holds need the whole cascade; the others on their left in the same row need
// only its first stage, to know which windows the search passes over; rows do not depend on each other.
template <class Wanted, class Passes>
void FaceCascade::search(const GreyImage& picture, int smallest, Wanted wanted, Passes passes) {
    Classifier& cascade = *classifier_;
    // OpenCV reads the pixels in place and writes none.
    const cv::Mat image(picture.height, picture.width, CV_8UC1, const_cast<uint8_t*>(picture.pixels.data()));
    std::vector<double> factors;
    for (double factor = 1;; factor *= kScaleStep) {
        const int side = cvRound(cascade.width * factor);
        if (side > picture.width || cvRound(cascade.height * factor) > picture.height) break;
        if (side >= smallest) factors.push_back(factor);
    }
    cascade.cornersFor(picture.width + 1);
    const cv::Rect whole(0, 0, picture.width, picture.height);
    for (auto factor = factors.rbegin(); factor != factors.rend(); ++factor) {
        const auto scale = static_cast<float>(*factor);
        const cv::Size size(cvRound(picture.width / scale), cvRound(picture.height / scale));
        cascade.smaller.resize(static_cast<size_t>(size.area()));
        cv::Mat smaller(size, CV_8UC1, cascade.smaller.data());
        cv::resize(image, smaller, size, 1. / scale, 1. / scale, cv::INTER_LINEAR_EXACT);
        cascade.sumsOf(smaller);

        const int step = *factor > kFinestSteps ? 1 : 2;
        const int across = size.width + 1 - cascade.width;  // places of a window
        const int down = size.height + 1 - cascade.height;
        const int bands = (across + kPlacesPerBand - 1) / kPlacesPerBand;
        const int rows = std::min(bands * std::max((down / step + bands - 1) / bands, 1) * step, down);
        const int side = cvRound(cascade.width * scale);
        const int tall = cvRound(cascade.height * scale);
        // As the search reports a window: in the picture's pixels, cut to the picture.
        const auto windowAt = [&](int x, int y) {
            const cv::Rect found = cv::Rect(cvRound(x * scale), cvRound(y * scale), side, tall) & whole;
            return Window{found.x, found.y, found.width};
        };
        for (int y = 0; y < rows; y += step) {
            int last = -1;  // the last place in the row whose window is wanted
            for (int x = 0; x < across; x += step) {
                if (wanted(windowAt(x, y))) last = x;
            }
            for (int x = 0; x <= last; x += step) {
                const Window window = windowAt(x, y);
                const bool counts = wanted(window);
                const int result = cascade.runAt(x, y, counts);
                if (counts && result > 0 && !passes(window)) return;
                if (result == 0) x += step;
            }
        }
    }
}

bool FaceCascade::findsAtLeast(const GreyImage& picture, int smallest, int windows,
                               const std::function<bool(const Window&)>& wanted) {
    int passed = 0;
    search(picture, smallest, wanted, [&](const Window&) { return ++passed < windows; });
    return passed >= windows;
}

std::vector<Window> FaceCascade::windows(const GreyImage& picture, int smallest) {
    std::vector<Window> found;
    search(
        picture, smallest, [](const Window&) { return true; },
        [&](const Window& window) {
            found.push_back(window);
            return true;
        });
    return found;
}

}  // namespace nuvorel::host
