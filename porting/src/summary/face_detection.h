// The procedural summarizer's use of the platform's face finder. One thread at a time may use a handle.
#pragma once

#include <cstdint>

#include "summary/frame_params.h"

namespace nuvorel {

struct VsFaceFinderHandle;

/// Makes a finder for grey pictures of that size, from the model below $ANDROID_ROOT. It is the caller's until
/// tolv_vs_fd_destroy. @return 1; 47, with nothing stored, on any failure.
uint32_t tolv_vs_fd_initialize(uint32_t width, uint32_t height, uint32_t faceLimit, VsFaceFinderHandle** handle);

/// Clears the pointer too. A null handle is left alone.
void tolv_vs_fd_destroy(VsFaceFinderHandle** handle);

/// When the picture shows a face for certain, appends the largest eye distance, in ten-thousandths of the width.
/// @return false when memory is exhausted.
bool vs_vid_cal_face_detect_params(FrameParams& faces, const uint8_t* grey, uint32_t frameTime,
                                   VsFaceFinderHandle& handle);

}  // namespace nuvorel
