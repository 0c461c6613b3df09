/*
 * Sets up two instances of the same Scaler class, each with a model that names its library, symbol
 * prefix, quirks and log texts, and exposes them as two families of plain functions. The create,
 * convert and destroy calls of a family forward to its own instance. Destroying a surface goes
 * through a static method, as both families draw their slots from one table.
 */
#include "postproc/back_ends.h"

#include "postproc/wy_mblit/scaler.h"

namespace nuvorel::postproc {
namespace {

// The library field is the file that is opened, while libraryName is what the log calls it. The
// prefix is joined to a suffix to find a symbol, as in zelmar_mbt_destroy.
constexpr ScalerModel kKelm{
    .library = "libzelmarmblit.so",
    .symbolPrefix = "zelmar_mbt",
    .padsSourceHeight = true,
    .writesBelowWindow = false,
    .libraryName = "libmblit.so",
    .ionLoader = "mmBool loadIonSymbols(void*)",
    .scalerLoader = "mmBool loadMblitSymbols(void*)",
    .creator = "int createPP_KELM()",
    .worker =
        "mmBool WyHwPreEncodeCConvertCropReal(void**, char*, char*, int, int, int, int, unsigned int, int, int, "
        "mmBool, int, int, int, int)",
};

constexpr ScalerModel kZelmar3{
    .library = "libzelmarqmix.so",
    .symbolPrefix = "zelmar_qmix",
    .padsSourceHeight = false,
    .writesBelowWindow = true,
    .libraryName = "libqmix.so",
    .ionLoader = "mmBool loadMblitIonSymbols(void*)",
    .scalerLoader = "mmBool loadQmixSymbols(void*)",
    .creator = "int createPP_Zelmar3()",
    .worker =
        "mmBool WyHwPostProcessReal_Zelmar3(void**, char*, char*, int, int, int, int, unsigned int, int, int, "
        "mmBool, int, int, int, int)",
};

// Constant initialisation makes both objects usable before any dynamic initialiser has run.
constinit Scaler kelm(kKelm);
constinit Scaler zelmar3(kZelmar3);

}  // namespace

mmBool createPP_KELM() {
    return kelm.create();
}

mmBool destroyPP_KELM() {
    kelm.destroy();
    return 1;
}

HwPPHandle wyHWCreateSurface_KELM() {
    return kelm.createSurface();
}

mmBool wyHWDestorySurface_KELM(HwPPHandle surface) {
    return Scaler::destroySurface(surface);
}

mmBool WyHwPreEncodeCConvertCropReal(const Conversion& conversion) {
    // The limit to one pass is all that sets this apart from the _Extended entry below.
    return kelm.convert(conversion, Scaler::Passes::kOne);
}

mmBool WyHwPreEncodeCConvertCropReal_Extended(const Conversion& conversion) {
    return kelm.convert(conversion, Scaler::Passes::kAsNeeded);
}

mmBool createPP_Zelmar3() {
    return zelmar3.create();
}

mmBool destroyPP_Zelmar3() {
    // Scaler::destroy() reports no failure, so the result is 1 even if the back end was never
    // created.
    zelmar3.destroy();
    return 1;
}

HwPPHandle wyHWCreateSurface_Zelmar3() {
    return zelmar3.createSurface();
}

mmBool wyHWDestorySurface_Zelmar3(HwPPHandle surface) {
    return Scaler::destroySurface(surface);
}

mmBool WyHwPostProcess_Extended(const Conversion& conversion) {
    return zelmar3.convert(conversion, Scaler::Passes::kAsNeeded);
}

}  // namespace nuvorel::postproc

mmBool WyHwPreEncodeCConvertCrop(HwPPHandle* surface, char* in, char* out, uint32_t rotation, int32_t inputFourcc,
                                 int32_t outputFourcc, mmBool originalResolution, HwPPRectDef* geometry) {
    using namespace nuvorel::postproc;
    return unpackGeometry<WyHwPreEncodeCConvertCropReal>(surface, in, out, rotation, inputFourcc, outputFourcc,
                                                         originalResolution, geometry);
}
