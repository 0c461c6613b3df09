// The state of one track of the export's audio machinery. One thread at a time works on a record.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

class iKrTrack;
struct TOLV_MP3DecContext;
struct TOLV_MP3DecParams;

namespace nuvorel {

enum FadeMode : uint8_t {
    kNoFade = 0,
    kFadeIn = 1,
    kFadeOut = 2,
    kFadeInAndOut = 3,
};

/// The source kind of a track whose file has no audio, and which yields silence.
inline constexpr uint32_t kSilentSource = 18;

/// The volume, in percent, that leaves samples as they are.
inline constexpr uint32_t kFullVolume = 100;

/// What the MP3 adapter keeps between its calls. dinit_MP3_Dec_RE releases it.
struct Mp3AdapterState {
    TOLV_MP3DecParams* params;
    TOLV_MP3DecContext* decoder;
    uint8_t* window;     ///< The part of the file that is being decoded.
    int32_t* scratch;    ///< One frame as the decoder leaves it.
    int32_t descriptor;  ///< Open while `hasFile` is set.
    uint8_t hasFile;
    uint8_t channels;       ///< What the caller was told, and sized its blocks for.
    int32_t bytesConsumed;  ///< Of those that the window holds.
    int32_t bytesHeld;
    uint32_t carriedSamples;  ///< In the record's carryOverBuffer.
    uint8_t firstCall;
};

}  // namespace nuvorel

/// Its user allocates it, passes it to vt_init_mixer_param and frees it last. The buffers and the track in it are made
/// by VT_Init_AudioMix_New and released by VT_Dinit_AudioMix_New. Times are in milliseconds.
struct sAudioTrackProperties {
    // The sample-rate converter.
    uint16_t converterGain;
    double conversionFactor;         ///< Output rate / track rate.
    uint32_t converterTime;          ///< The input position in 1/32768 samples.
    uint32_t converterTimeFraction;  ///< Its further fraction, in 1/2^32 of that unit.
    uint16_t track_position;
    uint16_t creep;
    uint16_t track_buffOffset;        ///< The samples of history at the start of the input buffers.
    uint16_t track_inBufPos;          ///< The samples that they hold.
    uint16_t track_samplesRemaining;  ///< The samples that one conversion takes.

    int16_t* DecodeBuffer_Mix;  ///< One decoded chunk.
    int16_t* ReDecBuffer_Mix;   ///< Samples in the output's layout and rate, waiting for the mixer.
    int16_t* carryOverBuffer;   ///< The MP3 adapter's.
    uint32_t decodeNeeded;      ///< 1 while less than an output frame is waiting.

    uint32_t track_AudioDurationDone;  ///< Decoded since the file was last opened.
    uint32_t startTime;
    uint32_t repeatRemainingTime;
    float chunkDuration;
    uint32_t decodedDuration;  ///< Decoded in all.
    uint32_t track_AudioTotalDur;

    uint32_t track_samplingfreq;
    uint32_t track_noofchannel;
    uint32_t pcmFormat;     ///< A KrPcmFormat.
    uint32_t leftoverPass;  ///< 1 while the converter works on held input only.
    uint32_t sourceKind;
    uint32_t resample;        ///< 1 when the track's rate is not the output's.
    uint32_t convertedCount;  ///< The samples of each channel that the last conversion made.
    uint32_t convertedOwed;   ///< After the track's end, those of each channel that the converter still owes it.
    uint8_t trackEnded;       ///< 1 once the track has given its last chunk.
    uint8_t fadeMode;         ///< A FadeMode.

    int16_t* track_inBuf1;  ///< The converter's input and output, first channel.
    int16_t* track_outBuf1;
    int16_t* track_inBuf2;  ///< Second channel.
    int16_t* track_outBuf2;
    int16_t* track_effectBuf1;  ///< Room for the record's user; the engine leaves both alone.
    int16_t* track_effectBuf2;

    uint32_t track_OutBufSize;  ///< The samples waiting in ReDecBuffer_Mix.
    uint32_t track_frame_size;
    uint32_t track_VolumeLevel;  ///< Percent.
    uint32_t itemDuration;

    nuvorel::Mp3AdapterState mp3;

    float fadeOutGain;
    float fadeInGain;
    uint32_t fadeCounter;
    uint8_t fadeOutZone;  ///< 1 in the track's last two seconds.
    uint8_t fadeInZone;   ///< 1 in its first two.
    uint8_t mixInitialised;

    char* track_filename;
    uint32_t seek_time;
    uint32_t firstSampleTime;  ///< In the file, of the first sample decoded since it was opened, once that is timed.
    uint8_t firstSampleTimed;
    iKrTrack* audioTrack;
    void* heldBuffer;  ///< The track's last decoded buffer, while some of it is unread. The counts are in samples.
    uint32_t decodedAudioBufferSize;
    uint32_t decodedAudioBufferOffset;
    uint32_t decodedAudioBufferRemaining;
};

/// Gives a record its initial values, releasing nothing. The index is not used.
NUVOREL_API void vt_init_mixer_param(uint32_t trackIndex, sAudioTrackProperties* track);
