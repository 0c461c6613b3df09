#include <algorithm>
#include <cmath>
#include <numeric>

#include "services/saturate.h"
#include "summary/measures.h"

using namespace nuvorel;

namespace {

constexpr const char* kName = "BrightnessAnalysis";

constexpr size_t kLevels = 256;
constexpr size_t kWhite = kLevels - 1;
constexpr float kScorePerUnit = 10000;

}  // namespace

int32_t PerceptualLumAnalysisClass::InitProc(uint32_t width, uint32_t height, unsigned char* pixels,
                                             enumImageFormat format) {
    const uint32_t shorter = std::min(width, height);
    const bool sizeIsValid = shorter > 0 && shorter <= kLargestMeasuredSide && uint64_t{width} * height <= UINT32_MAX;
    const int32_t result = checkPicture(kName, sizeIsValid, pixels, format);
    if (result != kMeasureDone) return result;
    width_ = width;
    height_ = height;
    pixels_ = pixels;
    releaseTables();
    return kMeasureDone;
}

int32_t PerceptualLumAnalysisClass::Process() {
    const bool ready =
        ImgHistogram() == kMeasureDone && ImgCumDist() == kMeasureDone && ImgIdealCumDist() == kMeasureDone;
    const int32_t score = ready ? saturate<int32_t>(ImgPerceptualLum() * kScorePerUnit) : kNoScore;
    releaseTables();
    return score;
}

int32_t PerceptualLumAnalysisClass::ImgHistogram() {
    if (pixels_ == nullptr) return kMeasureNoPixels;
    const int32_t result = makeTable(histogram_, kLevels, kName, "Process-ImgHistogram");
    if (result != kMeasureDone) return result;
    for (const uint8_t level : std::span(pixels_, width_ * height_)) ++histogram_[level];
    return kMeasureDone;
}

int32_t PerceptualLumAnalysisClass::ImgCumDist() {
    if (!histogram_) return kMeasureNoPixels;
    const int32_t result = makeTable(cumulative_, kLevels, kName, "ImgCumDist");
    if (result != kMeasureDone) return result;
    std::partial_sum(histogram_.get(), histogram_.get() + kLevels, cumulative_.get());
    return kMeasureDone;
}

int32_t PerceptualLumAnalysisClass::ImgIdealCumDist() {
    if (!cumulative_) return kMeasureNoPixels;
    const int32_t result = makeTable(ideal_, kLevels, kName, "ImgCumDist");
    if (result != kMeasureDone) return result;
    for (size_t level = 0; level < kLevels; ++level) {
        ideal_[level] = static_cast<float>(level) * static_cast<float>(cumulative_[kWhite]) / kWhite;
    }
    return kMeasureDone;
}

float PerceptualLumAnalysisClass::ImgPerceptualLum() {
    if (!cumulative_ || !ideal_) return 0;
    float distance = 0;
    for (size_t level = 0; level < kLevels; ++level) {
        distance += std::abs(ideal_[level] - static_cast<float>(cumulative_[level]));
    }
    return distance == 0 ? 1 : 1 / (distance / static_cast<float>(width_ * height_));
}

void PerceptualLumAnalysisClass::releaseTables() {
    histogram_.reset();
    cumulative_.reset();
    ideal_.reset();
}
