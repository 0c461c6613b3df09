// What follows from VtOutFileProperties.
#pragma once

#include <cstdint>

#include "nuvorel/aac_encoder.h"
#include "nuvorel/amrnb_frames.h"
#include "nuvorel/export_properties.h"

namespace nuvorel {

/// Where the container writer keeps its table files.
inline constexpr const char* kTemporaryDirectory = "/mnt/sdcard/RW_LIB";

/// The size of the buffer that a frame is converted into, and so the limit on the output's size.
inline constexpr uint32_t kFrameBufferBytes = 1920 * 1080 * 2;

/// The samples of each channel in one frame.
inline constexpr uint32_t kAmrFrameSamples = kAmrNbFrameSamples;
inline constexpr uint32_t kAacFrameSamples = TOLV_AACENC_FRAME_SAMPLES;
inline constexpr uint32_t kMpegAudioFrameSamples = 1152;

inline constexpr uint32_t kAmrFrameMilliseconds = 20;
inline constexpr uint32_t kAmrSampleRate = 8000;

/// @return the rate of AAC's own nearest to `rate`, by their ratio; the audio pass converts a sound of another rate.
uint32_t nearestAacSampleRate(uint32_t rate);

/// @return whether AAC names `rate` itself, rather than coding it as another.
bool isAacSampleRate(uint32_t rate);

/// @return the size of one output picture in NV12.
uint64_t outputFrameBytes();

/// @return the samples, of all channels, in one frame of the output's audio codec; 0 for an unknown codec.
uint32_t outputAudioFrameSamples();

bool isSoundScene();

}  // namespace nuvorel
