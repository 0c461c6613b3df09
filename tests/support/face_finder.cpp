/*
 * Drives the platform's face finder from an SDK object, a carrier and the finder itself, the
 * latter two created from the first. The one carrier serves both ways: it takes the picture in,
 * and then each found face is read back out of it. Set-up errors are only reported as test
 * failures, so faces() checks for a missing finder before it searches.
 */
#include "support/face_finder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/files.h"

namespace nuvorel::test {
namespace {

// As the summarizer has them.
constexpr uint32_t kFaceLimit = 10;
constexpr double kLeastConfidence = 0.4;

}  // namespace

PlatformFinder::PlatformFinder(uint32_t width, uint32_t height) : width_(width), height_(height) {
    btk_SDKSettings sdk;
    btk_SDK_defaultParam(&sdk);
    sdk.allocate = std::malloc;
    sdk.release = std::free;
    sdk.largestWidth = width;
    sdk.largestHeight = height;
    EXPECT_EQ(btk_SDK_create(&sdk, &sdk_), BTK_DONE);
    const btk_DCRSettings carrier = btk_DCR_defaultParam();
    EXPECT_EQ(btk_DCR_create(sdk_, &carrier, &carrier_), BTK_DONE);
    const Bytes model = readFile(std::getenv("ANDROID_ROOT") + std::string(kFaceModel));
    btk_FinderSettings finder;
    btk_FaceFinder_defaultParam(&finder);
    finder.model = model.data();
    finder.modelBytes = static_cast<uint32_t>(model.size());
    finder.faceLimit = kFaceLimit;
    EXPECT_EQ(btk_FaceFinder_create(sdk_, &finder, &finder_), BTK_DONE);
    // The upper bound follows the width given here: a finder 320 wide takes 16 to 160, also for
    // smaller pictures passed later.
    btk_FaceFinder_setRange(finder_, 16, width / 2);
}

PlatformFinder::~PlatformFinder() {
    // Closed in reverse order of creation, as the finder and the carrier were made from the SDK
    // object.
    btk_FaceFinder_close(finder_);
    btk_DCR_close(carrier_);
    btk_SDK_close(sdk_);
}

std::vector<Eyes> PlatformFinder::faces(std::span<const uint8_t> picture) {
    return faces(picture, width_, height_);
}

std::vector<Eyes> PlatformFinder::faces(std::span<const uint8_t> picture, uint32_t width, uint32_t height) {
    // One byte per pixel, with no padding between rows.
    EXPECT_EQ(picture.size(), size_t{width} * height);
    std::vector<Eyes> faces;
    if (finder_ == nullptr || btk_DCR_assignGrayByteImage(carrier_, picture.data(), width, height) != BTK_DONE ||
        btk_FaceFinder_putDCR(finder_, carrier_) != BTK_DONE) {
        ADD_FAILURE() << "the search failed";
        return faces;
    }
    for (uint32_t face = btk_FaceFinder_faces(finder_); face > 0; --face) {
        btk_FacePoint left{};
        btk_FacePoint right{};
        // Overwrites the carrier with a face, so its nodes and confidence must be read before the
        // next round.
        EXPECT_EQ(btk_FaceFinder_getDCR(finder_, carrier_), BTK_DONE);
        btk_DCR_getNode(carrier_, 0, &left);
        btk_DCR_getNode(carrier_, 1, &right);
        // Fixed point with 24 fractional bits: 8388608 becomes 0.5. The coordinates below have 16,
        // so 98304 becomes 1.5.
        const double confidence = btk_DCR_confidence(carrier_) * 0x1p-24;
        if (confidence <= kLeastConfidence) continue;
        faces.push_back({left.x * 0x1p-16, left.y * 0x1p-16, right.x * 0x1p-16, right.y * 0x1p-16, confidence});
    }
    return faces;
}

}  // namespace nuvorel::test
