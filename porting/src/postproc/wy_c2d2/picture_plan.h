// How a picture is spread over GSL blocks, one for each plane.
#pragma once

#include <array>
#include <cstdint>

#include "postproc/geometry.h"
#include "postproc/padded_picture.h"

namespace nuvorel::postproc {

/// The log's formats for a block's failures. Each takes the library's result, and may take a line number.
struct BlockMessages {
    const char* allocation;
    const char* wholeCopy;
    const char* rowCopy;
};

struct BlockPlan {
    PackedPlane packed;  ///< In the caller's buffer.
    int32_t stride = 0;
    int32_t bytes = 0;
    const BlockMessages* messages = nullptr;

    bool operator==(const BlockPlan&) const = default;
};

struct PicturePlan {
    uint32_t format = 0;  ///< A C2dFormat.
    Size size;
    std::array<BlockPlan, 3> blocks;
    size_t blockCount = 0;

    bool operator==(const PicturePlan&) const = default;
};

bool isC2dInput(int32_t fourcc);
bool isC2dOutput(int32_t fourcc);

/// The fourcc must be one that the matching function above accepts.
PicturePlan planInput(int32_t fourcc, Size size);
PicturePlan planOutput(int32_t fourcc, Size size);

}  // namespace nuvorel::postproc
