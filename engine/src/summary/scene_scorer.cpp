/*
 * Chooses the size for analysis and scores frames by their luma histograms. Each take moves the
 * current histogram to previous_, so change needs two takes before it compares real frames, and
 * both must have the same number of pixels.
 */
#include "summary/scene_scorer.h"

#include <cmath>

#include "services/arithmetic.h"
#include "services/saturate.h"
#include "summary/frame_params.h"

namespace nuvorel {
namespace {

constexpr uint32_t kWidestAnalysis = 320;
constexpr uint64_t kSizeStep = 16;

}  // namespace

AnalysisSize AnalysisSize::of(uint32_t clipWidth, uint32_t clipHeight) {
    const bool shrinks = clipWidth > kWidestAnalysis;
    const uint64_t width = shrinks ? kWidestAnalysis : clipWidth;
    // A clip of 1920x1080 gives 320x180, and the height is then rounded up to 192. A width of 0
    // does not shrink, so it is not divided by.
    const uint64_t height = shrinks ? uint64_t{clipHeight} * kWidestAnalysis / clipWidth : clipHeight;
    return {saturate<uint32_t>(alignUp(width, kSizeStep)), saturate<uint32_t>(alignUp(height, kSizeStep))};
}

void SceneScorer::take(std::span<const uint8_t> luma) {
    previous_ = std::exchange(current_, {});
    for (const uint8_t level : luma) ++current_[level];
    pixels_ = luma.size();
}

bool SceneScorer::isBlank() const {
    uint64_t inCommonLevels = 0;
    for (const uint32_t count : std::span(current_).subspan(1)) {
        // In a frame of 320x192, a level counts above 10240 pixels, and the frame is blank when
        // such levels hold more than 49152 together.
        if (count > pixels_ / 6) inCommonLevels += count;
    }
    return inCommonLevels > pixels_ * 8 / 10;
}

uint32_t SceneScorer::change() const {
    const double mean = static_cast<double>(pixels_) / static_cast<double>(current_.size());  // of both histograms
    double product = 0;
    double currentSquares = 0;
    double previousSquares = 0;
    for (size_t level = 0; level < current_.size(); ++level) {
        const double a = current_[level] - mean;
        const double b = previous_[level] - mean;
        product += a * b;
        currentSquares += a * a;
        previousSquares += b * b;
    }
    const double spread = std::sqrt(currentSquares * previousSquares);
    // A completely even histogram has no spread to divide by and is reported as no change.
    // Otherwise a correlation of 0.75, of either sign, scores 2500.
    if (spread == 0) return 0;
    return saturate<uint32_t>((1 - std::abs(static_cast<float>(product / spread))) * kFullScore);
}

}  // namespace nuvorel
