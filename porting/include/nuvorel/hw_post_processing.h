// Cropping, scaling, rotating and converting frames on the chip's 2-D block.
//
// Nothing here locks, and most back ends give all their surfaces the same memory: of everything in this header, only
// one call may run at a time in the whole process.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

using mmBool = uint8_t;
using mmChar = char;
using mmInt32 = int32_t;
using mmUint32 = uint32_t;

/// The answers of createPP, in the order in which it tries the back ends.
enum HwPPBackEnd : uint32_t {
    HWPP_NONE = 0,
    HWPP_KELM = 1,
    HWPP_QCOM = 2,
    HWPP_ZELMAR4 = 3,
    HWPP_ZELMAR3 = 4,
};

/// Pixel formats, as V4L2 fourccs. Pictures are packed: no gap between rows or planes.
enum HwPPFourcc : int32_t {
    HWPP_FOURCC_NV12 = 0x3231564E,  ///< Y, then interleaved Cb and Cr. Input and output of every back end.
    HWPP_FOURCC_YU12 = 0x32315559,  ///< Y, then Cb, then Cr. Input of every back end.
    HWPP_FOURCC_RGBP = 0x50424752,  ///< RGB565. Input of every back end; output of QCOM and Zelmar4.
    HWPP_FOURCC_RGB4 = 0x34424752,  ///< The bytes R, G, B and a fourth. Input of KELM and Zelmar3.
    HWPP_FOURCC_TV12 = 0x32315654,  ///< NV12 in the padded planes of the QCOM chips' decoders. Input of QCOM.
};

/// One user's surface. Only the back end looks inside.
using HwPPHandle = void*;

/// The geometry of one conversion, in pixels. The crop is taken from the input's top-left corner.
struct HwPPRectDef {
    int32_t inputWidth;
    int32_t inputHeight;
    int32_t outputWidth;
    int32_t outputHeight;
    int32_t cropWidth;
    int32_t cropHeight;
};

/// The bytes that createPP asks for on every back end but QCOM. The first 4,177,920 take the output, whatever is set,
/// and the rest the input with its sides rounded up to 16. The value at load is too small for a 3840x2160 YUV frame:
/// 16,619,520, set before createPP, holds one.
NUVOREL_API extern uint32_t IonMemorySize;

/// Sets up the first back end whose libraries and device work, and points the three operations below at it. Call it
/// once, before any track is opened.
/// @return its HwPPBackEnd, to be kept for destroyPP; HWPP_NONE, with the operations untouched, when there is none.
NUVOREL_API uint32_t createPP();

/// Releases the back end that createPP answered; any other number does nothing. Every surface must have been
/// released. The three operations stay set, but must not be called until createPP has run again.
/// @return 1.
NUVOREL_API uint32_t destroyPP(uint32_t backEnd);

/// Logs the engine's banner and the time of its build.
NUVOREL_API void VT_Print_KR_Version();

// The chosen back end's operations. They are null until createPP has found one, so test them before calling.

/// @return a surface that is the caller's until wyHWDestorySurface; null when memory is exhausted or, on every back
/// end but QCOM, four exist already.
NUVOREL_API extern HwPPHandle (*wyHWCreateSurface)();

/// @return 1; 0 for a null handle.
NUVOREL_API extern mmBool (*wyHWDestorySurface)(HwPPHandle surface);

/// Turns the crop of `in` clockwise by `rotation` (0, 90, 180 or 270 degrees) and scales it into `out`, which receives
/// a whole picture of the output size. Both buffers stay the caller's.
///
/// With `originalResolution` 0, and always at 90 and 270 degrees, the picture keeps the input's aspect ratio, to within
/// 15 pixels, and is centred between black bars; with 1 it is stretched over the output. Zelmar4 stretches at 0 and
/// 180 degrees whatever is asked. KELM and Zelmar3 write NV12 whatever is asked.
/// @return 1 done; 0, with `out` undefined, for a null pointer, a format or size that the back end cannot take, or a
/// failure of the block.
NUVOREL_API extern mmBool (*WyHwPostProcess)(HwPPHandle* surface, char* in, char* out, uint32_t rotation,
                                             int32_t inputFourcc, int32_t outputFourcc, mmBool originalResolution,
                                             HwPPRectDef* geometry);

/// WyHwPostProcess in a single pass of the KELM back end, which must be the chosen one.
/// @return the same; also 0 for a picture that shrinks more than 16 times or grows more than 8 times.
NUVOREL_API mmBool WyHwPreEncodeCConvertCrop(HwPPHandle* surface, char* in, char* out, uint32_t rotation,
                                             int32_t inputFourcc, int32_t outputFourcc, mmBool originalResolution,
                                             HwPPRectDef* geometry);
