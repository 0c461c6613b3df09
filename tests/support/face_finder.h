// The host's face finder as the summarizer sets it up, through the platform's own calls, which also tell where the eyes
// of each face are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "nuvorel/platform/face_finder.h"

namespace nuvorel::test {

/// Where the model lies below $ANDROID_ROOT.
inline constexpr const char* kFaceModel = "/usr/share/bmd/RFFstd_501.bmd";

struct Eyes {
    double leftX;
    double leftY;
    double rightX;
    double rightY;
    double confidence;  ///< as the finder gives it, 0 to 1

    double middleX() const { return (leftX + rightX) / 2; }
    double middleY() const { return (leftY + rightY) / 2; }
    bool operator==(const Eyes&) const = default;
};

/// A finder for grey pictures of one size, with the summarizer's face limit and range of eye distances. The test fails
/// when it cannot be made.
class PlatformFinder {
public:
    PlatformFinder(uint32_t width, uint32_t height);
    PlatformFinder(const PlatformFinder&) = delete;
    PlatformFinder& operator=(const PlatformFinder&) = delete;
    ~PlatformFinder();

    /// @return the eyes of the faces that the summarizer counts: those whose confidence is above 0.4.
    std::vector<Eyes> faces(std::span<const uint8_t> picture);
    /// The same for a picture of another size, no larger than the finder's.
    std::vector<Eyes> faces(std::span<const uint8_t> picture, uint32_t width, uint32_t height);

private:
    uint32_t width_;
    uint32_t height_;
    btk_SDK* sdk_ = nullptr;
    btk_DCR* carrier_ = nullptr;
    btk_FaceFinder* finder_ = nullptr;
};

}  // namespace nuvorel::test
