// Moving audio without an export: reading the frames of an MP4/3GP file, and writing or transcoding into a file that
// has no video. One thread at a time, and not beside an export. Results are those of result_codes.h.
//
// The application first fills the audio members of VtOutFileProperties and makes the directory "/mnt/sdcard/RW_LIB". A
// writer that a call leaves in its slot, also after a failure, is the application's to pass to VT_dinit_writer_RE.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/trans_audio.h"
#include "nuvorel/trans_video.h"

struct reader_info;

/// The time of the last seek, in ms; 0 after a reader has opened or closed.
NUVOREL_API extern uint32_t TIME_SEEK;
NUVOREL_API extern uint32_t AUDIO_TIME_SEEK;
NUVOREL_API extern uint32_t VIDEO_TIME_SEEK;

/// The time scales of the file last opened by VT_init_reader_RE.
NUVOREL_API extern uint32_t AudTimeScale;
NUVOREL_API extern uint32_t VidTimeScale;

// Set by the application, for the silence that VT_Read_Audio_Frame_RE adds.
NUVOREL_API extern uint8_t inp_codec;  ///< 4 for AAC.
NUVOREL_API extern uint8_t inp_nochannel;
NUVOREL_API extern uint32_t AudioDuration_2;  ///< The ms of audio so far; every silent frame adds to it.
NUVOREL_API extern uint32_t VideoDuration;    ///< The ms to reach.
NUVOREL_API extern float AudioFrameDur;       ///< The ms in one AAC frame.

// Set by the application, for VT_Init_Audio_Transcoding.
NUVOREL_API extern uint8_t ReSample;  ///< 1 asks for the whole-file converter.
NUVOREL_API extern uint32_t inp_samplingfreq;
NUVOREL_API extern uint8_t VtIfMp3Resample;  ///< 17 when that converter's input is MPEG audio.

/// 1 from the set-up that opened the audio encoder until VT_Dinit_Aencoder.
NUVOREL_API extern uint32_t Audio_Encoder_Init;
/// 1024 once the whole-file converter is set up.
NUVOREL_API extern uint32_t RawFreameSize;

/// Opens a reader that is the caller's until VT_dinit_reader_RE. @return 1; 22, with the slot null.
NUVOREL_API uint32_t VT_init_reader_RE(const char* path, reader_info** reader);

/// Closes and deletes it. @return 1, also for null; 4.
NUVOREL_API uint32_t VT_dinit_reader_RE(reader_info* reader);

/// Positions the reader as get_frame_nums_for_time_RE does, which also says what `out` receives. A `flag` of 1 is
/// passed on as its previous-sync flag. @return 1; 27.
NUVOREL_API uint32_t VT_seek_RE(uint32_t timeMs, uint32_t* out, uint8_t flag, reader_info* reader);

/// Reads the next audio frame, with its duration in the output's time scale. When the file has no more, gives silent
/// frames until AudioDuration_2 has reached VideoDuration. `buffer` must hold the file's largest frame.
/// @return 1; 20 the read failed; 26 nothing is left.
NUVOREL_API uint32_t VT_Read_Audio_Frame_RE(char* buffer, uint32_t* size, uint32_t* duration, reader_info* reader);

/// Creates a file for AMR-NB. @return 1; 23.
NUVOREL_API uint32_t VT_Init_Writer_For_AMR_RE(const char* path, writer_info** writer);

/// Creates a file for the output's audio codec. @return 1; 23; 28 a stop was pending.
NUVOREL_API uint32_t VT_init_writer_audio_RE(const char* path, writer_info** writer);

/// In milliseconds.
struct sAudioTimeWindow {
    uint32_t start_time;
    uint32_t reserved[3];
    uint32_t seek_time;
};

/// Opens `source`, an MP4/3GP file, as the primary track, then the audio encoder and a writer on `destination`, all for
/// VT_Start_Audio_Transcoding. Whatever the result, VT_Dinit_Audio_Transcoding and VT_Dinit_Aencoder follow.
/// @return 1; 2 a null argument, a destination that is the source, or no memory for the record; 9 the converter was
/// not set up; 10 `source` did not open; 17; 22 no reader; 24 its audio, the encoder or the writer did not open, as
/// AAC's does not at a rate that AAC lacks; 28 a stop was pending.
NUVOREL_API uint32_t VT_Init_Audio_Transcoding(const char* source, const char* destination, uint32_t reserved,
                                               writer_info** writer, sAudioSettings settings, sAudioTimeWindow window);

/// Sets up the whole-file converter. @return 1; 0 when the rates are more than 64 times apart.
NUVOREL_API uint32_t Init_Resampler(uint32_t inRate, uint32_t outRate, uint32_t channels);
