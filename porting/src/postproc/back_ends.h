// The five operations of each back end. hw_post_processing.h has their contract. Creation answers 1 when the back end
// is ready, and otherwise keeps nothing but the libraries that it loaded.
#pragma once

#include <cstdint>

#include "nuvorel/hw_post_processing.h"
#include "postproc/conversion.h"

namespace nuvorel::postproc {

mmBool createPP_KELM();
mmBool destroyPP_KELM();
HwPPHandle wyHWCreateSurface_KELM();
mmBool wyHWDestorySurface_KELM(HwPPHandle surface);
mmBool WyHwPreEncodeCConvertCropReal(const Conversion& conversion);
mmBool WyHwPreEncodeCConvertCropReal_Extended(const Conversion& conversion);
inline constexpr auto WyHwPostProcess_KELM = unpackGeometry<WyHwPreEncodeCConvertCropReal_Extended>;

mmBool createPP_QCOM();
mmBool destroyPP_QCOM();
HwPPHandle wyHWCreateSurface_QCOM();
mmBool wyHWDestorySurface_QCOM(HwPPHandle surface);
mmBool WyHwPostProcessReal(const Conversion& conversion);
inline constexpr auto WyHwPostProcess_QCOM = unpackGeometry<WyHwPostProcessReal>;

/// Stores the address of the QCOM back end's staging buffer, which nothing allocates. @return 1.
mmBool getQMIXbuffer(uintptr_t* buffer);

mmBool createPP_Zelmar4();
/// @return 0, which means nothing.
mmBool destroyPP_Zelmar4();
HwPPHandle wyHWCreateSurface_Zelmar4();
mmBool wyHWDestorySurface_Zelmar4(HwPPHandle surface);
mmBool WyHwPostProcessReal_zelmar4(const Conversion& conversion);
inline constexpr auto WyHwPostProcess_Zelmar4 = unpackGeometry<WyHwPostProcessReal_zelmar4>;

mmBool createPP_Zelmar3();
mmBool destroyPP_Zelmar3();
HwPPHandle wyHWCreateSurface_Zelmar3();
mmBool wyHWDestorySurface_Zelmar3(HwPPHandle surface);
mmBool WyHwPostProcess_Extended(const Conversion& conversion);
inline constexpr auto WyHwPostProcess_Zelmar3 = unpackGeometry<WyHwPostProcess_Extended>;

}  // namespace nuvorel::postproc
