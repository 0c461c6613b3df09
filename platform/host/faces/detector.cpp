#include "detector.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/sha.h>
}

namespace nuvorel::host {
namespace {

constexpr int kSide = 256;
constexpr int kColours = 3;

/// The network's outputs: for each of its two grids of anchors, a score and a box.
constexpr const char* kOutputs[] = {"Identity:0", "Identity_1:0", "Identity_2:0", "Identity_3:0"};

/// The anchors lie at the centres of the cells of two grids, several to a cell.
struct Grid {
    int cells;  ///< across and down
    int anchorsPerCell;
};
constexpr Grid kGrids[] = {{16, 2}, {8, 6}};

/// What a box holds for each anchor: its centre and size, then six points of the face, the two eyes first. Each is
/// in the network's pixels, the centre and the points from the anchor.
constexpr int kBoxValues = 16;
constexpr int kFirstEye = 4;

/// Pixels that the picture does not cover are black.
constexpr float kPadding = -1;

std::string sha256Of(const std::vector<char>& bytes) {
    struct Free {
        void operator()(AVSHA* context) const { av_free(context); }
    };
    const std::unique_ptr<AVSHA, Free> context(av_sha_alloc());
    uint8_t digest[32];
    if (!context || av_sha_init(context.get(), 256) != 0) return {};
    av_sha_update(context.get(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    av_sha_final(context.get(), digest);
    std::string text;
    for (const uint8_t byte : digest) {
        constexpr char kDigits[] = "0123456789abcdef";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
}

/// Fits the picture whole into the network's square, centred, and gives its pixels as the network takes them: three
/// equal colours, from -1 for black to 1 for white.
struct Fitting {
    double left;  ///< Where the square's corner lies in the picture, in its pixels.
    double top;
    double step;  ///< The picture's pixels to one of the square's.

    explicit Fitting(const GreyImage& picture)
        : left((picture.width - std::max(picture.width, picture.height)) / 2.0),
          top((picture.height - std::max(picture.width, picture.height)) / 2.0),
          step(std::max(picture.width, picture.height) / static_cast<double>(kSide)) {}

    Point toPicture(double x, double y) const { return {left + x * step, top + y * step}; }

    void fill(const GreyImage& picture, float* input) const {
        const GreyImage square = AreaSums(picture).means(left, top, step, kSide);
        const auto inside = [this](int i, double start, int length) {
            const double centre = start + (i + 0.5) * step;
            return centre >= 0 && centre < length;
        };
        const uint8_t* pixel = square.pixels.data();
        for (int y = 0; y < kSide; ++y) {
            const bool row = inside(y, top, picture.height);
            for (int x = 0; x < kSide; ++x, ++pixel) {
                const float value = row && inside(x, left, picture.width) ? *pixel / 127.5F - 1 : kPadding;
                std::fill_n(input, kColours, value);
                input += kColours;
            }
        }
    }
};

}  // namespace

struct FaceDetector::Network {
    cv::dnn::Net net;
    cv::Mat input;
    std::vector<cv::Mat> outputs;
    std::vector<cv::String> outputNames{std::begin(kOutputs), std::end(kOutputs)};
};

FaceDetector::FaceDetector(std::unique_ptr<Network> network) : network_(std::move(network)) {}
FaceDetector::FaceDetector(FaceDetector&&) noexcept = default;
FaceDetector& FaceDetector::operator=(FaceDetector&&) noexcept = default;
FaceDetector::~FaceDetector() = default;

std::optional<FaceDetector> FaceDetector::load(const std::string& path, std::string_view digest) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) return std::nullopt;
    if (bytes.empty() || sha256Of(bytes) != digest) return std::nullopt;

    auto network = std::make_unique<Network>();
    {
        // OpenCV makes its table of layers on first use, unsafely when threads load networks at once, as the
        // summarizer's workers do.
        static std::mutex loading;
        const std::lock_guard lock(loading);
        // The summarizer runs a finder on each of its workers: one thread each is enough, and spares the others.
        cv::setNumThreads(1);
        network->net = cv::dnn::readNetFromONNX(bytes.data(), bytes.size());
    }
    const int shape[] = {1, kSide, kSide, kColours};
    network->input.create(4, shape, CV_32F);
    return FaceDetector(std::move(network));
}

std::vector<Detection> FaceDetector::detect(const GreyImage& picture, double leastLogit) {
    const Fitting fitting(picture);
    fitting.fill(picture, network_->input.ptr<float>());
    network_->net.setInput(network_->input);
    network_->net.forward(network_->outputs, network_->outputNames);

    std::vector<Detection> found;
    for (size_t grid = 0; grid < std::size(kGrids); ++grid) {
        const auto [cells, anchorsPerCell] = kGrids[grid];
        const auto* scores = network_->outputs[grid].ptr<float>();
        const auto* boxes = network_->outputs[grid + std::size(kGrids)].ptr<float>();
        const double cellSide = static_cast<double>(kSide) / cells;
        for (int anchor = 0; anchor < cells * cells * anchorsPerCell; ++anchor) {
            if (scores[anchor] < leastLogit) continue;
            const int cell = anchor / anchorsPerCell;
            const int column = cell % cells;
            const int row = cell / cells;
            const double anchorX = (column + 0.5) * cellSide;
            const double anchorY = (row + 0.5) * cellSide;
            const float* box = boxes + static_cast<ptrdiff_t>(anchor) * kBoxValues;
            const auto at = [&](int value) {
                return fitting.toPicture(anchorX + box[value], anchorY + box[value + 1]);
            };
            const double halfWidth = box[2] / 2;
            const double halfHeight = box[3] / 2;
            Detection detection{fitting.toPicture(anchorX + box[0] - halfWidth, anchorY + box[1] - halfHeight),
                                fitting.toPicture(anchorX + box[0] + halfWidth, anchorY + box[1] + halfHeight),
                                {at(kFirstEye), at(kFirstEye + 2)},
                                scores[anchor]};
            if (detection.eyes[0].x > detection.eyes[1].x) std::swap(detection.eyes[0], detection.eyes[1]);
            found.push_back(detection);
        }
    }
    return found;
}

}  // namespace nuvorel::host
