#pragma once

#include <cstdint>

#include "nuvorel/hw_post_processing.h"
#include "postproc/geometry.h"

namespace nuvorel::postproc {

/// The arguments of a back end's worker.
struct Conversion {
    HwPPHandle surface;
    const uint8_t* in;
    uint8_t* out;
    Size input;
    Size output;
    uint32_t rotation;
    int32_t inputFourcc;
    int32_t outputFourcc;
    bool originalResolution;
    Rect crop;

    /// @return whether no pointer is null, the crop lies in the input, and every side is positive and short enough for
    /// a picture's bytes to be counted in 32 bits.
    bool isSound() const;

    /// @return where the picture goes in the output when it keeps the input's aspect ratio.
    Rect fittedWindow() const;
};

/// A worker behind the signature of WyHwPostProcess.
template <mmBool (&worker)(const Conversion&)>
mmBool unpackGeometry(HwPPHandle* surface, char* in, char* out, uint32_t rotation, int32_t inputFourcc,
                      int32_t outputFourcc, mmBool originalResolution, HwPPRectDef* geometry) {
    if (geometry == nullptr) return 0;
    return worker({.surface = surface != nullptr ? *surface : nullptr,
                   .in = reinterpret_cast<const uint8_t*>(in),
                   .out = reinterpret_cast<uint8_t*>(out),
                   .input = {geometry->inputWidth, geometry->inputHeight},
                   .output = {geometry->outputWidth, geometry->outputHeight},
                   .rotation = rotation,
                   .inputFourcc = inputFourcc,
                   .outputFourcc = outputFourcc,
                   .originalResolution = originalResolution != 0,
                   .crop = {0, 0, geometry->cropWidth, geometry->cropHeight}});
}

}  // namespace nuvorel::postproc
