// The sample-rate converter: band-limited interpolation with a windowed sinc, in 16-bit fixed point.
#pragma once

#include <cstdint>
#include <optional>

#include "nuvorel/audio_track_properties.h"

namespace nuvorel {

/// How far apart two rates may be. Further down, the filter's history would fill a whole conversion.
inline constexpr uint32_t kLargestRateRatio = 64;

/// One conversion takes this many samples of each channel, less the history on both sides.
inline constexpr uint32_t kConversionSpan = 1024;

/// The sizes of a track's converter buffers, in samples.
inline constexpr uint32_t kConverterInputSamples = 4608;
inline constexpr uint32_t kConverterOutputSamples = kConversionSpan * kLargestRateRatio;

/// The numbers that follow from a pair of rates.
struct Conversion {
    double factor;  ///< Output rate / input rate.
    uint16_t gain;
    uint16_t history;  ///< The samples that the filter reaches to either side.
    uint16_t samplesPerCall;
    uint32_t startTime;

    /// @return nothing when the rates are too far apart, or one is 0.
    static std::optional<Conversion> between(uint32_t inRate, uint32_t outRate, uint32_t span = kConversionSpan);
};

/// Starts a track's converter from silence. Only the rates and the record are used.
/// @return false when there is no such conversion.
[[nodiscard]] bool Init_Resampler_Audio(uint32_t inRate, uint32_t outRate, uint32_t channels, uint32_t trackIndex,
                                        uint32_t reserved, sAudioTrackProperties* track);

/// Feeds the converter `frames` frames of DecodeBuffer_Mix in the output's layout, unless this is a leftover pass, and
/// runs one conversion into track_outBuf1 and, for stereo output, track_outBuf2. @return 1.
uint32_t VT_Resample_Audio(uint32_t frames, uint32_t trackIndex, sAudioTrackProperties* track);

/// @return the samples of each channel that the converter has still to give for the input it holds and `frames`
/// samples that follow it; those that come after them are made from the silence behind the input's end.
uint32_t outputStillOwed(const sAudioTrackProperties& track, uint32_t frames);

/// Converts once, and moves what is still needed of the input, `frames` new samples included, to the front.
void track_convertSampleRate(uint32_t channels, uint8_t sourceKind, uint32_t trackIndex, uint32_t frames,
                             sAudioTrackProperties* track);

/// Converts `count` input samples from `*time` on, up or down, and advances the time with its further `*fraction`.
/// @return the number of output samples.
uint32_t resampleDownConv(const int16_t* in, int16_t* out, double factor, uint32_t* time, uint32_t* fraction,
                          uint16_t count, uint16_t wing, uint16_t gain, const int32_t* table, const int32_t* diffTable,
                          int8_t interpolate);

/// One wing of the filter, walking from `x` in the direction `increment`. Coefficients are not interpolated.
int32_t lowPassFilter(const int32_t* table, const int32_t* diffTable, uint16_t wing, int8_t interpolate,
                      const int16_t* x, int16_t phase, int16_t increment, uint16_t step);

/// @return `value` shifted right with rounding, and saturated.
int16_t WordTommInt16(int32_t value, int32_t shift);

}  // namespace nuvorel
