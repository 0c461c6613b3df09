#pragma once

#include <cstdint>

/// In every format a row follows the previous one without a gap.
enum enumImageFormat : uint32_t {
    IC_FORMAT_RGB565 = 1,            ///< A little-endian word a pixel: red in the top 5 bits, then 6 green and 5 blue.
    IC_FORMAT_RGB888 = 2,            ///< The bytes R, G, B.
    IC_FORMAT_YCbCr420_LP = 3,       ///< Semi-planar: Y, then height / 2 rows of `uWidth` bytes of chroma pairs.
    IC_FORMAT_YCbCr420_FRAME_PK = 5  ///< Planar: Y, then Cb at width x height and Cr at width x height x 5 / 4.
};

/// Describes a picture. It does not own the pixels.
struct ICImageDef {
    uint32_t uWidth;
    uint32_t uHeight;
    enumImageFormat eFormat;
    uint8_t* imgPtr;  ///< The RGB pixels or the Y plane.
    /// The chroma plane of a semi-planar picture. Only the IC_ conversions and Merge_Template use it; everything else
    /// finds the chroma directly behind the Y plane.
    uint8_t* uvPtr;
};
