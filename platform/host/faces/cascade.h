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

    /// The same, when each vote that a block less than `tolerance` grey levels from the middle one could change, by
    /// coming out on the other side of it, gives the smaller of its two values.
    std::optional<float> sureMargin(const IntegralImage& image, int x, int y, uint32_t tolerance) const;

private:
    /// A grid of 3 x 3 blocks. Its pattern has a bit for each outer block that is no darker than the middle one.
    struct Grid {
        int x;
        int y;
        int blockWidth;
        int blockHeight;

        uint32_t patternAt(const IntegralImage& image, int windowX, int windowY) const;

        /// @return the answers of `compare(block, middle)` for the sums of the outer blocks and of the middle one,
        /// each moved to the place of the block's bit. An answer may carry more bits, for patterns side by side.
        template <class Compare>
        uint32_t patternOf(const IntegralImage& image, int windowX, int windowY, Compare compare) const;
    };

    struct Vote {
        uint32_t grid;
        std::array<uint32_t, 8> patterns;  ///< A set of the 256 patterns.
        float inSet;
        float notInSet;

        bool takes(uint32_t pattern) const { return (patterns[pattern / 32] >> (pattern % 32) & 1) != 0; }
        float value(uint32_t pattern) const { return takes(pattern) ? inSet : notInSet; }

        /// @return the smaller value that the patterns which differ from `pattern` only in the `unsure` bits get.
        float leastValue(uint32_t pattern, uint32_t unsure) const;
    };

    /// A window passes when its votes add up to the threshold.
    struct Stage {
        float threshold;
        std::vector<Vote> votes;
    };

    class Reader;

    /// @return how far the last stage cleared its threshold when each vote gives `valueOf(vote)`.
    template <class ValueOf>
    std::optional<float> clearance(ValueOf valueOf) const;

    bool readStage(Reader& reader);
    bool readGrids(Reader& reader);

    int windowSize_ = 0;
    std::vector<Stage> stages_;
    std::vector<Grid> grids_;
};

}  // namespace nuvorel::host
