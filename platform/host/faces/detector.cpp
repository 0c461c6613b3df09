#include "detector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>
#include <utility>

#include "trusted_file.h"

namespace nuvorel::host {
namespace {

/// The network was trained on squares of 256 x 256 pixels. Being made of convolutions, it takes any rectangle whose
/// sides are whole numbers of its coarsest cells, and finds faces at the same scales there. A picture is seen at its
/// own size, or made smaller until its long side fits the square; never larger, which would only add pixels to look
/// at. The rectangle is rounded up to whole cells around it.
constexpr int kLongSide = 256;
constexpr int kCoarsestCell = 32;
/// The colours of the pictures that it was trained on.
constexpr int kColours = 3;

/// The network's outputs: for each of its two grids of anchors, a score and a box.
constexpr const char* kOutputs[] = {"Identity:0", "Identity_1:0", "Identity_2:0", "Identity_3:0"};

/// The anchors lie at the centres of the cells of two grids, several to a cell.
struct Grid {
    int cellSide;  ///< in the network's pixels
    int anchorsPerCell;
};
constexpr Grid kGrids[] = {{16, 2}, {kCoarsestCell, 6}};

/// What a box holds for each anchor: its centre and size, then six points of the face, the two eyes first. Each is
/// in the network's pixels, the centre and the points from the anchor.
constexpr int kBoxValues = 16;
constexpr int kFirstEye = 4;

/// Pixels that the picture does not cover are black.
constexpr float kPadding = -1;

/// Each grey level as the network takes it: from -1 for black to 1 for white.
constexpr std::array<float, 256> kLevels = [] {
    std::array<float, 256> levels{};
    for (size_t grey = 0; grey < levels.size(); ++grey) levels[grey] = static_cast<float>(grey) / 127.5F - 1;
    return levels;
}();

/// The four outputs are reshaped to lists of anchors whose lengths the file gives for the 256 x 256 square: (1, 512,
/// 16), (1, 512, 1), (1, 384, 16) and (1, 384, 1), stored as 64-bit integers. Made -1, a length follows from the input.
bool openAnchorLists(std::vector<char>& network) {
    for (const int64_t anchors : {512, 384}) {
        for (const int64_t values : {kBoxValues, 1}) {
            const int64_t shape[] = {1, anchors, values};
            std::array<char, sizeof shape> bytes;
            std::memcpy(bytes.data(), shape, sizeof shape);
            const auto found = std::search(network.begin(), network.end(), bytes.begin(), bytes.end());
            if (found == network.end() ||
                std::search(found + 1, network.end(), bytes.begin(), bytes.end()) != network.end()) {
                return false;
            }
            constexpr int64_t kAny = -1;
            std::memcpy(&*found + sizeof(int64_t), &kAny, sizeof kAny);
        }
    }
    return true;
}

/// @return the length of the least whole number of the network's coarsest cells that covers `length`, give or take
/// a rounding of the division that gave it.
int cellsOver(double length) {
    constexpr double kRounding = 1e-9;
    return std::max(1, static_cast<int>(std::ceil(length / kCoarsestCell - kRounding))) * kCoarsestCell;
}

/// @return the picture's pixels to one of the network's.
double stepFor(const GreyImage& picture) {
    return std::max(1.0, std::max(picture.width, picture.height) / static_cast<double>(kLongSide));
}

/// Fits the picture whole into the network's rectangle, centred, and gives its pixels as the network takes them: from
/// -1 for black to 1 for white, one colour.
struct Fitting {
    int columns;  ///< The network's rectangle.
    int rows;
    double step;  ///< The picture's pixels to one of the rectangle's.
    double left;  ///< Where the rectangle's corner lies in the picture, in its pixels.
    double top;

    explicit Fitting(const GreyImage& picture)
        : columns(cellsOver(picture.width / stepFor(picture))),
          rows(cellsOver(picture.height / stepFor(picture))),
          step(stepFor(picture)),
          left((picture.width - columns * step) / 2),
          top((picture.height - rows * step) / 2) {}

    Point toPicture(double x, double y) const { return {left + x * step, top + y * step}; }

    /// Seen at its own size from a whole pixel, as a small picture or a second look is, each of the rectangle's pixels
    /// is one of the picture's, or none: their means are themselves, and need no sums.
    bool onWholePixels() const { return step == 1 && left == std::floor(left) && top == std::floor(top); }

    /// Makes the picture's area sums in `sums` when it must be resampled and they are not made yet.
    void fill(const GreyImage& picture, std::optional<AreaSums>& sums, float* input) const {
        if (onWholePixels()) {
            const auto x0 = static_cast<int>(left);
            const auto y0 = static_cast<int>(top);
            fillFrom(picture, input, [&](int x, int y) {
                return picture.pixels[static_cast<size_t>(y0 + y) * picture.width + (x0 + x)];
            });
        } else {
            if (!sums) sums.emplace(picture);
            const GreyImage rectangle = sums->means(left, top, step, columns, rows);
            fillFrom(picture, input,
                     [&](int x, int y) { return rectangle.pixels[static_cast<size_t>(y) * columns + x]; });
        }
    }

    template <class PixelAt>
    void fillFrom(const GreyImage& picture, float* input, PixelAt pixelAt) const {
        const auto [firstRow, endRow] = onPicture(top, rows, picture.height);
        const auto [firstColumn, endColumn] = onPicture(left, columns, picture.width);
        for (int y = 0; y < rows; ++y) {
            const bool row = y >= firstRow && y < endRow;
            for (int x = 0; x < columns; ++x) {
                *input++ = row && x >= firstColumn && x < endColumn ? kLevels[pixelAt(x, y)] : kPadding;
            }
        }
    }

    /// @return the first and the end of the rectangle's pixels along one side whose centres lie on the picture.
    std::pair<int, int> onPicture(double start, int count, int length) const {
        const auto inside = [&](int i) {
            const double centre = start + (i + 0.5) * step;
            return centre >= 0 && centre < length;
        };
        int first = 0;
        while (first < count && !inside(first)) ++first;
        int end = first;
        while (end < count && inside(end)) ++end;
        return {first, end};
    }
};

/// @return the weights of a convolution of the three colours, as one of grey: those of each colour summed.
std::optional<cv::Mat> coloursFolded(const cv::Mat& weights) {
    if (weights.dims != 4 || weights.size[1] != kColours || weights.type() != CV_32F) return std::nullopt;
    const int shape[] = {weights.size[0], 1, weights.size[2], weights.size[3]};
    cv::Mat grey(4, shape, CV_32F, cv::Scalar(0));
    const size_t plane = static_cast<size_t>(shape[2]) * shape[3];
    const auto* from = weights.ptr<float>();
    auto* to = grey.ptr<float>();
    for (int output = 0; output < shape[0]; ++output, to += plane) {
        for (int colour = 0; colour < kColours; ++colour, from += plane) {
            for (size_t k = 0; k < plane; ++k) to[k] += from[k];
        }
    }
    return grey;
}

}  // namespace

struct FaceDetector::Network {
    cv::dnn::Net net;
    /// The blocks of zeros that widen the network's skip connections where it doubles its channels. Their sizes
    /// follow the input's, from those that the file gives for the square.
    struct Zeros {
        int layer;
        std::vector<int> squareShape;
    };
    std::vector<Zeros> zeros;
    cv::Mat input;
    std::vector<cv::Mat> outputs;
    std::vector<cv::String> outputNames{std::begin(kOutputs), std::end(kOutputs)};

    /// Sizes the input and what follows its size for pictures that take `columns` x `rows` of the network's pixels.
    void shapeFor(int columns, int rows) {
        if (!input.empty() && input.size[1] == rows && input.size[2] == columns) return;
        const int shape[] = {1, rows, columns, 1};
        input.create(4, shape, CV_32F);
        for (const Zeros& block : zeros) {
            std::vector<int> blockShape = block.squareShape;
            blockShape[2] = blockShape[2] * rows / kLongSide;
            blockShape[3] = blockShape[3] * columns / kLongSide;
            net.setParam(block.layer, 0, cv::Mat(blockShape, CV_32F, cv::Scalar(0)));
        }
    }

    bool prepare();
};

/// The picture is grey, so the network's three colours are always equal: its first convolution may as well take one,
/// with the weights of the three summed. @return whether the network has the layers that it should.
bool FaceDetector::Network::prepare() {
    bool folded = false;
    const std::vector<cv::String> names = net.getLayerNames();
    for (size_t i = 0; i < names.size(); ++i) {
        const int id = static_cast<int>(i) + 1;
        const cv::Ptr<cv::dnn::Layer> layer = net.getLayer(id);
        if (layer->type == "Const" && layer->blobs.size() == 1 && layer->blobs[0].dims == 4) {
            const cv::Mat& block = layer->blobs[0];
            zeros.push_back({id, {block.size[0], block.size[1], block.size[2], block.size[3]}});
        } else if (layer->type == "Convolution" && !folded) {
            const std::optional<cv::Mat> grey = coloursFolded(layer->blobs.at(0));
            if (!grey) return false;
            net.setParam(id, 0, *grey);
            folded = true;
        }
    }
    return folded && zeros.size() == 2;
}

FaceDetector::FaceDetector(std::unique_ptr<Network> network) : network_(std::move(network)) {}
FaceDetector::FaceDetector(FaceDetector&&) noexcept = default;
FaceDetector& FaceDetector::operator=(FaceDetector&&) noexcept = default;
FaceDetector::~FaceDetector() = default;

std::optional<FaceDetector> FaceDetector::load(const std::string& path, std::string_view digest) {
    std::optional<std::vector<char>> read = trustedFileBytes(path, digest);
    if (!read || !openAnchorLists(*read)) return std::nullopt;
    std::vector<char>& bytes = *read;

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
    if (!network->prepare()) return std::nullopt;
    return FaceDetector(std::move(network));
}

std::vector<Detection> FaceDetector::detect(const GreyImage& picture, double leastLogit) {
    std::optional<AreaSums> sums;
    return detect(picture, leastLogit, sums);
}

std::vector<Detection> FaceDetector::detect(const GreyImage& picture, double leastLogit,
                                            std::optional<AreaSums>& sums) {
    const Fitting fitting(picture);
    network_->shapeFor(fitting.columns, fitting.rows);
    fitting.fill(picture, sums, network_->input.ptr<float>());
    network_->net.setInput(network_->input);
    network_->net.forward(network_->outputs, network_->outputNames);

    std::vector<Detection> found;
    for (size_t grid = 0; grid < std::size(kGrids); ++grid) {
        const auto [cellSide, anchorsPerCell] = kGrids[grid];
        const int across = fitting.columns / cellSide;
        const int anchors = across * (fitting.rows / cellSide) * anchorsPerCell;
        const auto* scores = network_->outputs[grid].ptr<float>();
        const auto* boxes = network_->outputs[grid + std::size(kGrids)].ptr<float>();
        if (network_->outputs[grid].total() != static_cast<size_t>(anchors)) return {};
        for (int anchor = 0; anchor < anchors; ++anchor) {
            if (scores[anchor] < leastLogit) continue;
            const int cell = anchor / anchorsPerCell;
            const int column = cell % across;
            const int row = cell / across;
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
