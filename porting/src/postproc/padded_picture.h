#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "postproc/geometry.h"

namespace nuvorel::postproc {

/// One plane of a caller's packed picture.
struct PackedPlane {
    int32_t offset = 0;
    int32_t rowBytes = 0;
    int32_t rows = 0;

    bool operator==(const PackedPlane&) const = default;
};

/// The planes of a packed picture; none for a fourcc other than NV12, YU12, RGBP and RGB4.
class PackedPicture {
public:
    PackedPicture(int32_t fourcc, Size size);

    std::span<const PackedPlane> planes() const { return {planes_.data(), count_}; }

private:
    std::array<PackedPlane, 3> planes_;
    size_t count_ = 0;
};

/// A picture as it lies in the shared region: in the top-left corner of a packed picture of a larger, full size. The
/// descriptors, the clearing and the copies all take their addresses from here.
class PaddedPicture {
public:
    PaddedPicture(int32_t fourcc, Size size, Size fullSize)
        : picture_(fourcc, size), full_(fourcc, fullSize), fullSize_(fullSize) {}

    bool hasKnownFormat() const { return !full_.planes().empty(); }
    Size fullSize() const { return fullSize_; }

    // The rest need a known format.

    uint32_t bytes() const;
    /// Where a block expects the chroma, even of a format without any.
    uint32_t cbOffset() const { return fullSize_.area(); }
    uint32_t crOffset() const { return full_.planes().size() == 3 ? full_.planes()[2].offset : cbOffset(); }

    void copyIn(uint8_t* area, const uint8_t* packed) const;
    void copyOut(uint8_t* packed, const uint8_t* area) const;
    /// Blackens every row from `firstRow` down, but for chroma that it shares with the row above.
    void clear(uint8_t* area, int32_t firstRow = 0) const;

private:
    PackedPicture picture_;
    PackedPicture full_;
    Size fullSize_;
};

}  // namespace nuvorel::postproc
