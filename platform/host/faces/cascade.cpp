#include "cascade.h"

#include <algorithm>
#include <charconv>

namespace nuvorel::host {
namespace {

constexpr int kLargestWindow = 256;

/// A threshold is the exact sum of some face's votes, which must pass in whatever order they are added.
constexpr float kThresholdMargin = 1e-5F;

/// A second pattern beside the first starts this many bits up.
constexpr int kPatternBits = 8;
constexpr uint32_t kPatternMask = (1U << kPatternBits) - 1;

}  // namespace

/// Goes forward through the text. The file's elements come in a fixed order, so their nesting needs no attention.
class Cascade::Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool skipPast(std::string_view mark) {
        const size_t position = text_.find(mark);
        if (position != std::string_view::npos) text_.remove_prefix(position + mark.size());
        return position != std::string_view::npos;
    }

    template <class Number>
    bool read(Number& number) {
        text_.remove_prefix(std::min(text_.find_first_not_of(" \t\r\n"), text_.size()));
        const auto [end, error] = std::from_chars(text_.data(), text_.data() + text_.size(), number);
        text_.remove_prefix(end - text_.data());
        return error == std::errc{};
    }

    /// Reads the numbers behind the next `tag`.
    template <class... Numbers>
    bool element(std::string_view tag, Numbers&... numbers) {
        return skipPast(tag) && (read(numbers) && ...);
    }

private:
    std::string_view text_;
};

std::optional<Cascade> Cascade::parse(std::string_view xml) {
    Reader reader(xml);
    Cascade cascade;
    int height = 0;
    int stageCount = 0;
    if (!reader.skipPast("<featureType>LBP<") || !reader.element("<height>", height) ||
        !reader.element("<width>", cascade.windowSize_) || !reader.element("<stageNum>", stageCount)) {
        return std::nullopt;
    }
    if (height != cascade.windowSize_ || height < 1 || height > kLargestWindow || stageCount < 1) return std::nullopt;
    for (int stage = 0; stage < stageCount; ++stage) {
        if (!cascade.readStage(reader)) return std::nullopt;
    }
    if (!cascade.readGrids(reader)) return std::nullopt;
    return cascade;
}

bool Cascade::readStage(Reader& reader) {
    Stage& stage = stages_.emplace_back();
    int voteCount = 0;
    if (!reader.element("<maxWeakCount>", voteCount) || !reader.element("<stageThreshold>", stage.threshold)) {
        return false;
    }
    stage.threshold -= kThresholdMargin;
    for (int i = 0; i < voteCount; ++i) {
        Vote& vote = stage.votes.emplace_back();
        int left = 0;
        int right = 0;
        if (!reader.element("<internalNodes>", left, right, vote.grid)) return false;
        if (left != 0 || right != -1) return false;  // a child that is not a leaf
        for (uint32_t& patterns : vote.patterns) {
            int32_t word = 0;
            if (!reader.read(word)) return false;
            patterns = static_cast<uint32_t>(word);
        }
        if (!reader.element("<leafValues>", vote.inSet, vote.notInSet)) return false;
    }
    return true;
}

bool Cascade::readGrids(Reader& reader) {
    const auto fits = [this](int start, int block) {
        return start >= 0 && block > 0 && block <= (windowSize_ - start) / 3;
    };
    for (Grid grid{}; reader.element("<rect>", grid.x, grid.y, grid.blockWidth, grid.blockHeight);) {
        if (!fits(grid.x, grid.blockWidth) || !fits(grid.y, grid.blockHeight)) return false;
        grids_.push_back(grid);
    }
    for (const Stage& stage : stages_) {
        for (const Vote& vote : stage.votes) {
            if (vote.grid >= grids_.size()) return false;
        }
    }
    return reader.skipPast("</features>");
}

template <class Compare>
uint32_t Cascade::Grid::patternOf(const IntegralImage& image, int windowX, int windowY, Compare compare) const {
    const uint32_t* origin = image.at(windowX + x, windowY + y);
    const int down = blockHeight * image.stride();
    const auto block = [&](int column, int row) {
        const uint32_t* corner = origin + row * down + column * blockWidth;
        return corner[0] - corner[blockWidth] - corner[down] + corner[down + blockWidth];
    };
    const uint32_t middle = block(1, 1);
    const auto bit = [&](int column, int row) { return compare(block(column, row), middle); };
    // Clockwise from the top left.
    return bit(0, 0) << 7 | bit(1, 0) << 6 | bit(2, 0) << 5 | bit(2, 1) << 4 | bit(2, 2) << 3 | bit(1, 2) << 2 |
           bit(0, 2) << 1 | bit(0, 1);
}

uint32_t Cascade::Grid::patternAt(const IntegralImage& image, int windowX, int windowY) const {
    return patternOf(image, windowX, windowY,
                     [](uint32_t block, uint32_t middle) { return static_cast<uint32_t>(block >= middle); });
}

float Cascade::Vote::leastValue(uint32_t pattern, uint32_t unsure) const {
    const bool taken = takes(pattern);
    for (uint32_t change = unsure; change != 0; change = (change - 1) & unsure) {
        if (takes(pattern ^ change) != taken) return std::min(inSet, notInSet);
    }
    return value(pattern);
}

template <class ValueOf>
std::optional<float> Cascade::clearance(ValueOf valueOf) const {
    float cleared = 0;
    for (const Stage& stage : stages_) {
        float sum = 0;
        for (const Vote& vote : stage.votes) sum += valueOf(vote);
        if (sum < stage.threshold) return std::nullopt;
        cleared = sum - stage.threshold;
    }
    return cleared;
}

std::optional<float> Cascade::margin(const IntegralImage& image, int x, int y) const {
    return clearance([&](const Vote& vote) { return vote.value(grids_[vote.grid].patternAt(image, x, y)); });
}

std::optional<float> Cascade::sureMargin(const IntegralImage& image, int x, int y, uint32_t tolerance) const {
    return clearance([&](const Vote& vote) {
        const Grid& grid = grids_[vote.grid];
        const uint32_t slack = tolerance * static_cast<uint32_t>(grid.blockWidth * grid.blockHeight);
        // The pattern in the low byte, and which of its bits are unsure in the next.
        const uint32_t both = grid.patternOf(image, x, y, [slack](uint32_t block, uint32_t middle) {
            const uint32_t apart = block > middle ? block - middle : middle - block;
            return static_cast<uint32_t>(block >= middle) | static_cast<uint32_t>(apart < slack) << kPatternBits;
        });
        return vote.leastValue(both & kPatternMask, both >> kPatternBits);
    });
}

}  // namespace nuvorel::host
