#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "frames/bilinear.h"
#include "frames/picture.h"
#include "nuvorel/imgzoom.h"
#include "services/arithmetic.h"

using namespace nuvorel;
using namespace nuvorel::frames;

namespace {

/// Which of the crop's samples a destination sample takes, when the crop is cut into as many equal spans.
enum class Pick {
    kOwnStart,     ///< The first one of its span.
    kOwnEnd,       ///< The last one of its span.
    kPreviousEnd,  ///< The last one of the span before.
    kShortEnd,     ///< Where its span ends in a crop that is one sample shorter.
};

struct CropAxis {
    uint32_t origin;
    uint32_t cropSize;
    uint32_t destinationSize;
    Pick pick = Pick::kOwnStart;

    bool enlarges() const { return destinationSize > cropSize; }

    /// Whatever the rule, the crop's first and last samples are shown.
    uint16_t sourceOf(uint32_t index) const {
        if (index == destinationSize - 1) return static_cast<uint16_t>(origin + cropSize - 1);
        return static_cast<uint16_t>(index == 0 ? origin : origin + picked(index));
    }

private:
    uint32_t picked(uint32_t index) const {
        switch (pick) {
            case Pick::kOwnEnd: return ((index + 1) * cropSize - 1) / destinationSize;
            case Pick::kPreviousEnd: return (index * cropSize - 1) / destinationSize;
            case Pick::kShortEnd: return (index + 1) * (cropSize - 1) / destinationSize;
            default: return index * cropSize / destinationSize;
        }
    }
};

void choosePicks(CropAxis& columns, CropAxis& rows) {
    if (!columns.enlarges() && !rows.enlarges()) {
        if (columns.destinationSize != columns.cropSize) columns.pick = Pick::kPreviousEnd;
        if (rows.destinationSize != rows.cropSize) rows.pick = Pick::kPreviousEnd;
    } else if (!rows.enlarges()) {
        rows.pick = Pick::kOwnEnd;
    } else if (!columns.enlarges()) {
        columns.pick = Pick::kOwnEnd;
        rows.pick = Pick::kShortEnd;
    }
}

/// Takes the pair of every second column. An odd last column or row of the source has none, and borrows its
/// neighbour's.
void pickChromaRow(Samples<2> pairs, int sourceRow, std::span<const uint16_t> sourceColumns, uint8_t* out) {
    if (pairs.empty()) {
        std::fill_n(out, alignUp(sourceColumns.size(), 2), kNeutralChroma);
        return;
    }
    const int row = std::min(sourceRow / 2, pairs.height - 1);
    for (size_t x = 0; x < sourceColumns.size(); x += 2) {
        std::memcpy(out + x, &pairs.at(std::min(sourceColumns[x] / 2, pairs.width - 1), row), 2);
    }
}

void cropAndScale(SemiPlanar source, const ICImageDef& destination, CropAxis columns, CropAxis rows) {
    // The column table lives on the stack, so that a render cannot run out of memory. Wider pictures go in strips.
    constexpr int kStripWidth = 2048;
    std::array<uint16_t, kStripWidth> table;
    const Plane luma = lumaOf(destination);
    const ptrdiff_t chromaStride = alignUp(luma.width, 2);
    for (int left = 0; left < luma.width; left += kStripWidth) {
        const std::span sourceColumns(table.data(), std::min(kStripWidth, luma.width - left));
        for (size_t x = 0; x < sourceColumns.size(); ++x) sourceColumns[x] = columns.sourceOf(left + x);
        for (int y = 0; y < luma.height; ++y) {
            const int sourceRow = rows.sourceOf(y);
            std::transform(sourceColumns.begin(), sourceColumns.end(), &luma.at(left, y),
                           [from = source.luma.row(sourceRow)](uint16_t column) { return from[column]; });
            if (y % 2 != 0) continue;
            pickChromaRow(source.cb, sourceRow, sourceColumns, behindLuma(destination) + y / 2 * chromaStride + left);
        }
    }
}

bool isRenderable(const ICImageDef* picture) {
    return hasPixels(picture) && picture->eFormat == IC_FORMAT_YCbCr420_LP && !isEmpty(*picture) &&
           std::max(picture->uWidth, picture->uHeight) <= kLongestSide;
}

}  // namespace

int32_t IF_CropAndDownsize(const ICImageDef* source, ICImageDef* destination, uint32_t left, uint32_t top,
                           int32_t cropHeight, int32_t cropWidth) {
    if (!isRenderable(source) || !isRenderable(destination) || cropWidth < 1 || cropHeight < 1) return kRefused;
    CropAxis columns{left, static_cast<uint32_t>(cropWidth), destination->uWidth};
    CropAxis rows{top, static_cast<uint32_t>(cropHeight), destination->uHeight};
    const uint32_t crop[] = {left, top, columns.cropSize, rows.cropSize};
    if (!windowInside(*source, crop)) return kRefused;
    choosePicks(columns, rows);
    cropAndScale(semiPlanar(*source), *destination, columns, rows);
    return kDone;
}
