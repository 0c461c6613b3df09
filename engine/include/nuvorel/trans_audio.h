// The audio pass: a track is decoded in chunks, brought to the layout and rate of VtOutFileProperties, mixed, encoded
// and written. VT_Edit runs it for every item; an application can run it behind VT_Init_Audio_Transcoding. All of it
// belongs to one thread at a time. Results are those of result_codes.h, and times are in milliseconds.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/audio_track_properties.h"
#include "nuvorel/result_codes.h"

struct writer_info;

namespace nuvorel {

/// The track index of an item's own audio.
inline constexpr uint32_t kPrimaryTrack = 3;

}  // namespace nuvorel

struct sAudioSettings {
    uint32_t volumeLevel;  ///< Percent.
    uint32_t fadeMode;
    uint32_t reserved;
};

/// The record of the track that VT_Start_Audio_Transcoding plays: from wy_malloc, and null between passes.
NUVOREL_API extern sAudioTrackProperties* trackPrimary_audioProperties;

/// The samples, of all channels, in one frame of the output codec.
NUVOREL_API extern uint32_t track_frame_size;

/// Opens `source` at `seekTime` for the window from `startTime` to `endTime`. A file without playable audio gives a
/// silent track. The track starts over at its end while the span from `repeatFrom` to `repeatTo` is not used up.
/// Whatever the result, VT_Dinit_AudioMix_New follows.
/// @return 1, with the output's frame size stored; 17; 24 the track did not open, or its rate is more than 64 times
/// above or below the output's.
NUVOREL_API uint32_t VT_Init_AudioMix_New(const char* source, uint32_t startTime, uint32_t endTime, uint32_t repeatFrom,
                                          uint32_t repeatTo, uint32_t seekTime, uint32_t trackIndex,
                                          uint32_t* frameSize, sAudioTrackProperties* track);

/// Adds one chunk to the track's waiting samples, unless a frame of them is waiting already. `resample` is the
/// record's flag; the other numbers are not used. The chunk at the track's end holds what is left of it. Where the
/// track's decoder answers 18 for samples that could not be read or decoded, it goes on after them, with silence in
/// their place as long as they lasted; VT_Edit counts that silence per item for GetLostAudioTime.
/// @return 1; 45 the track has ended, and all of it has been added; 24 it changed to a rate that cannot be converted;
/// 18 none of the track could be decoded; the decoder's failure.
NUVOREL_API uint32_t VT_process_audio(uint32_t resample, uint8_t sourceKind, uint8_t outputCodec, uint32_t trackIndex,
                                      uint32_t frameSize, sAudioTrackProperties* track);

/// Adds to `frame`, with saturation, the first `samples` waiting samples of each track that is not null and has that
/// many, and takes them from it. @return 1.
NUVOREL_API uint32_t VT_ApplyAudioMix_new(int16_t* frame, uint8_t outputCodec, uint32_t samples,
                                          sAudioTrackProperties* primary, sAudioTrackProperties* additional1,
                                          sAudioTrackProperties* additional2);

/// Closes the track and frees its buffers, but not the record. A second call does nothing. @return 1.
NUVOREL_API uint32_t VT_Dinit_AudioMix_New(uint32_t trackIndex, uint32_t frameSize, sAudioTrackProperties* track);

/// Encodes and writes frames of the primary track, and silence once it has ended, until they last `targetTime`. The
/// settings are stored in the record but not applied, and the additional tracks are not read. It polls eventHdler for
/// every frame, so outside VT_Edit the caller provides that queue and sets the state to progress.
/// @return 1; 2 no primary track or no encoder for the output codec; 5 nothing of the track could be decoded; 17; 19;
/// 21; 29 stopped.
NUVOREL_API uint32_t VT_Start_Audio_Transcoding(sAudioSettings settings, sAudioSettings additional0,
                                                sAudioSettings additional1, sAudioSettings additional2,
                                                uint32_t reserved, writer_info* writer, uint32_t targetTime);

/// Closes and frees trackPrimary_audioProperties, if there is one. The arguments are not used. @return 1.
NUVOREL_API uint32_t VT_Dinit_Audio_Transcoding(uint32_t = 0, uint32_t = 0);

/// Writes one encoded frame, with the output codec's own duration whatever `duration` says.
/// @return 1; 2 no data; 21 the write failed.
NUVOREL_API uint32_t VT_Write_Audio_Frame_RE(const char* data, uint32_t size, uint32_t duration, writer_info* writer);

// Volume and fades, in place on `count` interleaved samples. The export applies none of them. All answer 1.

/// The volume, then whichever fades the record's mode asks for and its zones allow.
NUVOREL_API uint32_t VT_Audio_ApplyTransition(int16_t* samples, uint32_t count, uint32_t reserved,
                                              sAudioTrackProperties* track);
/// Scales by track_VolumeLevel, saturating.
NUVOREL_API uint32_t VT_track_VolumeAdjust(int16_t* samples, uint32_t count, uint32_t reserved,
                                           sAudioTrackProperties* track);
/// Each moves its gain one step every 1024 frames, through the whole range in two seconds for each channel.
NUVOREL_API uint32_t VT_track_ApplyFadIn(int16_t* samples, uint32_t count, sAudioTrackProperties* track);
NUVOREL_API uint32_t VT_track_ApplyFadOut(int16_t* samples, uint32_t count, sAudioTrackProperties* track);
