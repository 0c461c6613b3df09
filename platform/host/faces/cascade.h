#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "grey_image.h"

namespace nuvorel::host {

/// A boosted cascade of multi-block local binary patterns, which tells whether a small square window shows a face.
class Cascade {
public:
    /// @return nothing unless `xml` is a complete cascade of that kind, with trees of one node.
    static std::optional<Cascade> parse(std::string_view xml);

    int windowSize() const { return windowSize_; }

    /// The window whose top-left pixel is (`x`, `y`) must lie inside the image.
    bool accepts(const IntegralImage& image, int x, int y) const { return margin(image, x, y).has_value(); }

    /// @return how far the votes of the last stage cleared its threshold, or nothing when a stage refuses the window.
    std::optional<float> margin(const IntegralImage& image, int x, int y) const;

private:
    /// A grid of 3 x 3 blocks. Its pattern has a bit for each outer block that is no darker than the middle one.
    struct Grid {
        int x;
        int y;
        int blockWidth;
        int blockHeight;

        uint32_t patternAt(const IntegralImage& image, int windowX, int windowY) const;
    };

    struct Vote {
        uint32_t grid;
        std::array<uint32_t, 8> patterns;  ///< A set of the 256 patterns.
        float inSet;
        float notInSet;
    };

    /// A window passes when its votes add up to the threshold.
    struct Stage {
        float threshold;
        std::vector<Vote> votes;
    };

    class Reader;

    bool readStage(Reader& reader);
    bool readGrids(Reader& reader);

    int windowSize_ = 0;
    std::vector<Stage> stages_;
    std::vector<Grid> grids_;
};

}  // namespace nuvorel::host
