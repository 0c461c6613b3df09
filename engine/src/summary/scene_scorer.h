#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace nuvorel {

/// The size of the NV12 frames that a clip is analysed at.
struct AnalysisSize {
    uint32_t width;
    uint32_t height;

    /// At most 320 pixels wide, and multiples of 16.
    static AnalysisSize of(uint32_t clipWidth, uint32_t clipHeight);

    uint64_t pixels() const { return uint64_t{width} * height; }
    /// What a frame's buffer is given; a quarter of it stays unused.
    uint64_t bufferBytes() const { return pixels() * 2; }

    bool operator==(const AnalysisSize&) const = default;
};

/// Follows a clip's luma histogram from one sampled frame to the next.
class SceneScorer {
public:
    void take(std::span<const uint8_t> luma);

    /// @return whether a few grey levels make up nearly all of the last frame. Level 0 is not counted.
    bool isBlank() const;

    /// @return how little the last two frames' histograms correlate: 0 for the same, up to kFullScore.
    uint32_t change() const;

private:
    using Histogram = std::array<uint32_t, 256>;

    Histogram current_{};
    Histogram previous_{};
    uint64_t pixels_ = 0;
};

}  // namespace nuvorel
