// The four bytes that start a frame.
#pragma once

#include <cstdint>

#include "tables/bit_rates.h"

namespace nuvorel::mp3 {

inline constexpr int kHeaderBytes = 4;
inline constexpr int kCrcBytes = 2;
inline constexpr int kAnyLayer = 0;

enum class Mode : uint8_t { kStereo, kJointStereo, kDualChannel, kSingleChannel };

struct FrameHeader {
    int channels = 0;
    int layer = kAnyLayer;
    int rateIndex = 0;  ///< Into tolv_mmc_mp3_freqs, so it tells the version too.
    int bitRateIndex = 0;
    int kbps = 0;
    int padding = 0;
    bool hasCrc = false;
    Mode mode = Mode::kStereo;
    int modeExtension = 0;
    int frameLength = 0;  ///< The bytes behind the header; in free format 0 until the next header tells them.

    int sampleRate() const { return tolv_mmc_mp3_freqs[rateIndex]; }
    /// MPEG-2 or MPEG-2.5.
    bool isLowRate() const { return rateIndex >= 3; }
    bool isFreeFormat() const { return bitRateIndex == 0; }
    bool isSameStream(const FrameHeader& other) const { return layer == other.layer && rateIndex == other.rateIndex; }

    /// Of one channel.
    int samples() const { return layer == 1 ? 384 : layer == 3 && isLowRate() ? 576 : 1152; }
    int crcBytes() const { return hasCrc ? kCrcBytes : 0; }

    // Layer III.
    int granules() const { return isLowRate() ? 1 : 2; }
    int sideInfoBytes() const { return isLowRate() ? (channels == 1 ? 9 : 17) : (channels == 1 ? 17 : 32); }
    bool hasMidSide() const { return mode == Mode::kJointStereo && (modeExtension & 2) != 0; }
    bool hasIntensity() const { return mode == Mode::kJointStereo && (modeExtension & 1) != 0; }
};

/// Whether `word` can be a header, and one of `layer` unless that is kAnyLayer.
bool tolv_mmc_mp3_headCheck(uint32_t word, int layer);

/// The stricter test for finding a stream: also no reserved version, and no bit rate that the mode forbids.
bool passesQuickCheck(uint32_t word);

/// The bytes behind a header of the stream of `header` at `kbps`, without padding.
int unpaddedFrameLength(const FrameHeader& header, int kbps);

/// The bytes behind a header of the stream of `header` at the lowest bit rate in the table. Free format serves rates
/// that the table lacks, and none below its lowest: a shorter free-format frame is chance.
int shortestFrameLength(const FrameHeader& header);

/// @return 0; -7 or -3 for a reserved sample rate or layer, with `header` unchanged.
int32_t tolv_mmc_mp3_decodeHeader(uint32_t word, FrameHeader& header);

/// `word` has passed one of the checks.
FrameHeader headerOf(uint32_t word);

}  // namespace nuvorel::mp3
