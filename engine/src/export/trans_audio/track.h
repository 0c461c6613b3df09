// What the steps of the audio pass share about a track's record.
#pragma once

#include <cstdint>

#include "nuvorel/trans_audio.h"

namespace nuvorel {

/// The samples, of all channels, in one decoded chunk.
inline constexpr uint32_t kChunkSamples = 2304;

/// Replaces trackPrimary_audioProperties by a fresh record. @return it; null when memory is exhausted.
sAudioTrackProperties* createPrimaryTrack();

/// Takes rate, channels and sample format from the open track.
void readTrackFormat(sAudioTrackProperties& track);

/// Sets the resample flag by the track's rate, and starts the converter when one is needed.
/// @return false when the rate cannot be converted.
[[nodiscard]] bool chooseConversion(uint32_t trackIndex, sAudioTrackProperties& track);

/// Hands the held decoded buffer back, if there is one.
void releaseHeldBuffer(sAudioTrackProperties& track);

/// Starts the count of what the track at `trackIndex` loses to samples that cannot be read or decoded, over the window
/// that its record describes. Silence stands in their place.
void startCountingLosses(uint32_t trackIndex, const sAudioTrackProperties& track);

/// @return the milliseconds of the window lost so since the count started.
uint32_t lostMilliseconds(uint32_t trackIndex);

/// Opens the track's file again at its start time. Only the record is used. @return 1; 24.
uint32_t track_RepeatFile(uint32_t sourceKind, uint32_t trackIndex, uint32_t frameSize, sAudioTrackProperties* track);

}  // namespace nuvorel
