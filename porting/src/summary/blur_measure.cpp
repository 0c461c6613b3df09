/*
 * Measures how blurred a grey picture is by the average width of its edges in pixels, where wider
 * means more blurred. InitProc checks and remembers the picture, and Process then does the work.
 * Extrema marks where the brightness along a row changes direction, and Sobel marks the pixels
 * with strong gradients. CalculateGlobalBlur takes, for each such pixel, the distance between the
 * marks around it. Both tables last only for one run of Process.
 */
#include <algorithm>
#include <array>

#include "services/saturate.h"
#include "summary/measures.h"

using namespace nuvorel;

namespace {

constexpr const char* kName = "GlobalBlur";

constexpr uint8_t kExtremum = 1;
constexpr uint8_t kEdge = 255;
/// Of 255: an edge lies in the top three tenths of the picture's range of gradients.
constexpr float kEdgeThreshold = 178.5F;

signed char signOf(int difference) {
    return static_cast<signed char>((difference > 0) - (difference < 0));
}

/// Calls `visit(index, gradient)` for each pixel: its left neighbours less its right ones, the border repeated.
template <class Visit>
void forEachGradient(const uint8_t* pixels, int32_t width, int32_t height, Visit visit) {
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* above = pixels + std::max(y - 1, 0) * width;
        const uint8_t* row = pixels + y * width;
        const uint8_t* below = pixels + std::min(y + 1, height - 1) * width;
        // Weights the three rows 1, 2, 1. If all three read 10, 10, 50, the middle pixel gets 40 -
        // 200 = -160, so brightening to the right is negative.
        const auto column = [&](int32_t x) { return above[x] + 2 * row[x] + below[x]; };
        for (int32_t x = 0; x < width; ++x) {
            visit(y * width + x, column(std::max(x - 1, 0)) - column(std::min(x + 1, width - 1)));
        }
    }
}

/// The widths of a row's edges, asked for from left to right. The row is walked once, however many edges it has.
class EdgeWidths {
public:
    // Calls markFrom, which reads extrema_ and width_; these must stay declared before next_,
    // because members are initialized in order of declaration.
    EdgeWidths(const uint8_t* extrema, int32_t width) : extrema_(extrema), width_(width), next_(markFrom(0)) {}

    // Gives the distance between the nearest marks strictly left and right of x, using x itself
    // where a side has none. With marks at 2, 7 and 9, x = 4 gives 7 - 2 = 5 and x = 7 gives 9 - 2
    // = 7. The walk never steps back, so x must not decrease between calls.
    int32_t at(int32_t x) {
        while (next_ <= x && next_ < width_) {
            beforeLast_ = last_;
            last_ = next_;
            next_ = markFrom(next_ + 1);
        }
        // When x is itself a mark, last_ equals x and the mark before it is the left end.
        const int32_t left = last_ < x ? last_ : beforeLast_;
        return (next_ < width_ ? next_ : x) - (left != kNone ? left : x);
    }

private:
    static constexpr int32_t kNone = -1;

    int32_t markFrom(int32_t x) const {
        while (x < width_ && extrema_[x] == 0) ++x;
        // Equals the width when no mark remains, which at() takes as none.
        return x;
    }

    const uint8_t* extrema_;
    int32_t width_;
    int32_t next_;
    int32_t last_ = kNone;
    int32_t beforeLast_ = kNone;
};

}  // namespace

int32_t BlurAnalysisClass::InitProc(int32_t width, int32_t height, unsigned char* pixels, enumImageFormat format) {
    // The upper limit also protects Extrema, whose array of signs has room for a row of that
    // length plus one.
    const bool sizeIsValid = std::min(width, height) > 0 && std::max(width, height) <= kLargestMeasuredSide;
    const int32_t result = checkPicture(kName, sizeIsValid, pixels, format);
    if (result != kMeasureDone) return result;
    width_ = width;
    height_ = height;
    // Only the pointer is kept, so the pixels must stay valid until Process has returned.
    pixels_ = pixels;
    error_ = false;
    extrema_.reset();
    edges_.reset();
    return kMeasureDone;
}

int32_t BlurAnalysisClass::Process() {
    status_ = Extrema();
    if (status_ == kMeasureDone) status_ = Sobel();
    if (status_ == kMeasureDone) {
        score_ = saturate<int32_t>(CalculateGlobalBlur());
    } else {
        printf_vs("GlobalBlur: Failed in Extrema() with error No. %d or %d", kMeasureBadSize, kMeasureNoPixels);
        SetError();
        score_ = kNoScore;
    }
    extrema_.reset();
    edges_.reset();
    return score_;
}

int32_t BlurAnalysisClass::RowExtrema(unsigned char* row, int32_t width, signed char* signs) {
    // The row is mirrored at its start and repeated at its end.
    signs[0] = signOf(width > 1 ? row[0] - row[1] : 0);
    // Entry x is the direction of the step into pixel x, which is why the array needs width + 1
    // entries. The row 1, 5, 9, 4 gives 1, 1, -1 for x = 1 to 3 and 0 at the end.
    for (int32_t x = 1; x < width; ++x) signs[x] = signOf(row[x] - row[x - 1]);
    signs[width] = 0;
    return kMeasureDone;
}

int32_t BlurAnalysisClass::Extrema() {
    if (pixels_ == nullptr) return kMeasureNoPixels;
    if (makeTable(extrema_, width_ * height_, kName, "Extrema") != kMeasureDone) return kMeasureNoMemory;
    std::array<signed char, kLargestMeasuredSide + 1> signs{};
    signed char slope = 0;
    for (int32_t y = 0; y < height_; ++y) {
        RowExtrema(pixels_ + y * width_, width_, signs.data());
        for (int32_t x = 0; x < width_; ++x) {
            // Marks a pixel whose outgoing step differs in direction from its incoming one: in 1,
            // 5, 9, 4 all but the 5. The last sign of a row is 0, so slope starts each row at 0.
            if (signs[x + 1] != slope) extrema_[y * width_ + x] = kExtremum;
            slope = signs[x + 1];
        }
    }
    return kMeasureDone;
}

int32_t BlurAnalysisClass::Sobel() {
    if (pixels_ == nullptr) return kMeasureNoPixels;
    if (makeTable(edges_, width_ * height_, kName, "Sobel") != kMeasureDone) return kMeasureNoMemory;
    int32_t lowest = 0;
    int32_t highest = 0;
    forEachGradient(pixels_, width_, height_, [&](int32_t, int32_t gradient) {
        lowest = std::min(lowest, gradient);
        highest = std::max(highest, gradient);
    });
    // All gradients are zero here, as in a flat picture. No edge is marked and the division by the
    // range is avoided.
    if (lowest == highest) return kMeasureDone;

    const auto range = static_cast<float>(highest - lowest);
    forEachGradient(pixels_, width_, height_, [&](int32_t index, int32_t gradient) {
        // With gradients from -100 to 300, a gradient of 181 scales to 281 / 400 * 255 = 179.1 and
        // is an edge, while 160 scales to 165.75 and is not.
        if (static_cast<float>(gradient - lowest) / range * kEdge > kEdgeThreshold) edges_[index] = kEdge;
    });
    return kMeasureDone;
}

int32_t BlurAnalysisClass::CalculateLocalBlur(unsigned char* extremaRow, int32_t x, int32_t width) {
    // Walks the row from its start for this one pixel; CalculateGlobalBlur keeps one walker per
    // row instead.
    return EdgeWidths(extremaRow, width).at(x);
}

float BlurAnalysisClass::CalculateGlobalBlur() {
    if (!extrema_ || !edges_) return 0;
    float total = 0;
    int32_t rows = 0;
    for (int32_t y = 0; y < height_; ++y) {
        EdgeWidths widths(&extrema_[y * width_], width_);
        int32_t sum = 0;
        int32_t count = 0;
        for (int32_t x = 0; x < width_; ++x) {
            if (edges_[y * width_ + x] != kEdge) continue;
            sum += widths.at(x);
            ++count;
        }
        // Also covers a row without edges, where count is 0 and the division below would fail.
        if (sum == 0) continue;
        total += static_cast<float>(sum) / static_cast<float>(count);
        ++rows;
    }
    // Rows weigh the same however many edges they have: widths 4 and 6 in one row and 3 in another
    // give (5 + 3) / 2 * 100 = 400.
    return rows == 0 ? 0 : total / static_cast<float>(rows) * 100;
}

void BlurAnalysisClass::SetError() {
    error_ = true;
}
