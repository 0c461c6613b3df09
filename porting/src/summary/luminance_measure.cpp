/*
 * Scores how evenly a picture's byte levels are spread, by comparing their cumulative histogram
 * with a straight ramp. InitProc stores the picture, then Process builds the histogram, the
 * cumulative table and the ramp, each from the one before, and turns their distance into a score.
 * The tables live only during Process.
 */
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
    // Bounding the product as well as the shorter side keeps the pixel count within 32 bits.
    const bool sizeIsValid = shorter > 0 && shorter <= kLargestMeasuredSide && uint64_t{width} * height <= UINT32_MAX;
    const int32_t result = checkPicture(kName, sizeIsValid, pixels, format);
    if (result != kMeasureDone) return result;
    width_ = width;
    height_ = height;
    // Only the pointer is kept, so the pixels must outlive the call to Process.
    pixels_ = pixels;
    tables_ = {};
    return kMeasureDone;
}

int32_t PerceptualLumAnalysisClass::Process() {
    // The order matters: each step refuses to run without the table of the previous one, and &&
    // stops at the first failure.
    const bool ready =
        ImgHistogram() == kMeasureDone && ImgCumDist() == kMeasureDone && ImgIdealCumDist() == kMeasureDone;
    const int32_t score = ready ? saturate<int32_t>(ImgPerceptualLum() * kScorePerUnit) : kNoScore;
    tables_ = {};
    return score;
}

int32_t PerceptualLumAnalysisClass::ImgHistogram() {
    if (pixels_ == nullptr) return kMeasureNoPixels;
    const int32_t result = makeTable(tables_.histogram, kLevels, kName, "Process-ImgHistogram");
    if (result != kMeasureDone) return result;
    for (const uint8_t level : std::span(pixels_, width_ * height_)) ++tables_.histogram[level];
    return kMeasureDone;
}

int32_t PerceptualLumAnalysisClass::ImgCumDist() {
    if (!tables_.histogram) return kMeasureNoPixels;
    const int32_t result = makeTable(tables_.cumulative, kLevels, kName, "ImgCumDist");
    if (result != kMeasureDone) return result;
    std::partial_sum(tables_.histogram.get(), tables_.histogram.get() + kLevels, tables_.cumulative.get());
    return kMeasureDone;
}

int32_t PerceptualLumAnalysisClass::ImgIdealCumDist() {
    if (!tables_.cumulative) return kMeasureNoPixels;
    const int32_t result = makeTable(tables_.ideal, kLevels, kName, "ImgCumDist");
    if (result != kMeasureDone) return result;
    for (size_t level = 0; level < kLevels; ++level) {
        // The last cumulative entry is the pixel count, so with 510 pixels the ramp rises by 2 per
        // level.
        tables_.ideal[level] = static_cast<float>(level) * static_cast<float>(tables_.cumulative[kWhite]) / kWhite;
    }
    return kMeasureDone;
}

float PerceptualLumAnalysisClass::ImgPerceptualLum() {
    if (!tables_.cumulative || !tables_.ideal) return 0;
    float distance = 0;
    for (size_t level = 0; level < kLevels; ++level) {
        distance += std::abs(tables_.ideal[level] - static_cast<float>(tables_.cumulative[level]));
    }
    // If all n pixels are 0, the distance is 128 * n, the result 1/128 and the score about 78. A
    // distance of 0 is answered apart, to avoid dividing by it.
    return distance == 0 ? 1 : 1 / (distance / static_cast<float>(width_ * height_));
}
