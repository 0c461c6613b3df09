// The export's one audio encoder of each kind, and PCM from MP3 files. One thread at a time uses them.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"

struct TOLV_AMRNBEncContext;
struct TOLV_MPEG4AACEncContext;
struct TOLV_MPEG4AACEncParams;
struct sAudioTrackProperties;

namespace nuvorel {

/// The room that one encoded frame of either codec needs.
inline constexpr uint32_t kEncodedAudioFrameBytes = 1536;

/// The samples of each channel in one block of Decode_MP3_RE.
inline constexpr uint32_t kMp3BlockSamples = 1152;

}  // namespace nuvorel

/// Each is null while its encoder is closed.
NUVOREL_API extern TOLV_AMRNBEncContext* AMRNBEncHandle;
NUVOREL_API extern TOLV_MPEG4AACEncContext* MPEG4AACEncHandle;
NUVOREL_API extern TOLV_MPEG4AACEncParams* MPEG4AACEncParam;

/// Slots for the application; the engine leaves them null.
NUVOREL_API extern void* AMRNBEncHandle_2;
NUVOREL_API extern void* AMRNBDecHandle;
NUVOREL_API extern void* AMRNBDecHandle_mix;
NUVOREL_API extern void* MPEG4AACDecHandle;
NUVOREL_API extern void* MPEG4AACDecHandle_mix;
NUVOREL_API extern void* MPEG4AACDecParam;
NUVOREL_API extern void* MPEG4AACDecParam_mix;

// By the audio codec of VtOutFileProperties, with the results of result_codes.h.

/// Whatever the result, VT_Dinit_Aencoder follows. @return 1, also for a codec without encoder; 24 the encoder
/// refused, as AAC does a rate that is not one of TOLV_AACENC_SAMPLE_RATES; 28 stop pending.
NUVOREL_API uint32_t VT_Init_Aencoder();
/// Encodes one frame into `out`, which holds kEncodedAudioFrameBytes. @return 1, with size 0 without an encoder; 19.
NUVOREL_API uint32_t VT_Encode_Audio_Frame(const int16_t* pcm, char* out, uint32_t* outSize);
/// Closes whichever encoders are open. @return 1; 25.
NUVOREL_API uint32_t VT_Dinit_Aencoder();

// Each codec by itself: 1 for success, 0 for failure. An init replaces an open encoder, and is followed by its dinit
// whatever it answers.

/// 12.2 kbit/s with DTX; 160 samples give one storage-format frame.
NUVOREL_API uint32_t init_amr_enc();
NUVOREL_API uint32_t encode_amr(const int16_t* pcm, char* out, uint32_t* outSize);
NUVOREL_API uint32_t dinit_amr_enc();

/// 32000 bit/s for each channel; 1024 samples of each give one raw data block. A rate that is not one of
/// TOLV_AACENC_SAMPLE_RATES is refused (0): the file would play it at another pitch.
NUVOREL_API uint32_t init_aac_enc(uint8_t channels, uint32_t samplingRate);
NUVOREL_API uint32_t encode_aac(const int16_t* pcm, char* out, uint8_t channels, uint32_t* outSize);
NUVOREL_API uint32_t dinit_aac_enc();

// PCM from an MPEG audio file. The state lies in the caller's record, which vt_init_mixer_param has set up. The
// `reserved` arguments are not read.

/// The last path given to init_MP3_Dec_RE, cut to fit.
NUVOREL_API extern char additionalaudiofile[256];

/// Closes what the record still holds, opens the file and decodes its first frame, which is not delivered. With a
/// `seekMs` other than 0, decoding goes on at the first frame that starts at or after that time.
/// @return 1; 0 no such file, no stream in the 28272 bytes behind its ID3 tag, or no memory: nothing is held then.
NUVOREL_API uint32_t init_MP3_Dec_RE(const char* path, uint32_t* samplingRate, uint8_t* channels, uint32_t seekMs,
                                     uint32_t reserved, sAudioTrackProperties* track);

/// Writes one block of channels x kMp3BlockSamples interleaved samples. The first call discards a block before it.
/// `endOfFile` becomes 1 when the file ended before the block did, whose rest is then silent; else 0.
/// @return 1; 0 no open file, a frame that cannot be decoded, or one with other channels, another layer or rate.
NUVOREL_API uint32_t Decode_MP3_RE(int16_t* out, uint8_t* endOfFile, uint32_t reserved, sAudioTrackProperties* track);

/// Releases whatever init_MP3_Dec_RE took. @return 1; 0 the decoder refused to close.
NUVOREL_API uint32_t dinit_MP3_Dec_RE(uint32_t reserved, sAudioTrackProperties* track);
