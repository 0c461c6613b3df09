// The steps by which VT_Edit opens, feeds and closes its video encoder and its output file. They work from
// VtOutFileProperties and belong to the export's thread unless a comment says otherwise. Results are those of
// result_codes.h; 28 means that a stop was pending, and has now been acted on.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/export_properties.h"
#include "nuvorel/result_codes.h"

/// The parameter sets of the last H.264 export.
NUVOREL_API extern h264_decode_info g_st_h264_decode_info;

/// Fills VtOutFileProperties from the request and the audio of `firstPath`, and for H.264 g_st_h264_decode_info from a
/// temporary encoder. When that file has no audio, the request's audio codec becomes AMR-NB. AAC takes the file's
/// channels and, of TOLV_AACENC_SAMPLE_RATES, the rate nearest to the file's, to which the audio pass converts.
/// @return 1, with `configured` set to 1; 2 a size that H.263 lacks; 4 unusable parameter sets; 17; the encoder's code.
NUVOREL_API uint32_t VT_getTrascodeInfo(VT_file_properties* request, const char* firstPath, uint8_t* configured);

/// Takes a sequence and a picture parameter set, each behind a four-byte start code, into g_st_h264_decode_info, and
/// turns both start codes into lengths.
/// @return 1; 4, with nothing changed, when a set is missing or longer than 100 bytes.
NUVOREL_API uint32_t convertH264HeadersToKRstruct(char* headers, uint32_t size);

/// Copies g_st_h264_decode_info. The size is not used. @return 1.
NUVOREL_API uint32_t get_h264_enc_info(h264_decode_info* out, uint32_t width, uint32_t height);

/// Starts the context's video encoder. The path is not used. @return 1; 2 codec refused; 24; 28.
NUVOREL_API uint32_t VT_Init_AVencoder(const char* outputPath, WY_ContextInfo* context);

/// Queues a copy of one NV12 frame. Encoded frames come out on the encoder thread, so the two outputs are not touched.
/// @return the encoder's answer.
NUVOREL_API uint32_t VT_Encode_Video_Frame(char* frame, char* outBuffer, uint32_t* outSize, WY_ContextInfo* context,
                                           uint32_t timeStamp);

/// Each ends the stream of that encoder of the context, joins its thread and closes it.
/// @return the encoder's answer; 1 when there is none.
NUVOREL_API uint32_t VT_Dinit_Vencoder(WY_ContextInfo* context);
NUVOREL_API uint32_t VT_Dinit_Aencoder(WY_ContextInfo* context);

/// There is nothing to release. @return 1.
NUVOREL_API uint32_t VT_Dinit_Vdecoder();

enum enumAudVidType : uint32_t {
    WY_VIDEO_ONLY = 1,
    WY_AUDIO_AND_VIDEO = 3,
};

/// Creates the output file. Whatever the result, VT_dinit_writer_RE follows for what is in `writer`.
/// @return 1; 23; 28.
NUVOREL_API uint32_t VT_Init_Writer_RE(const char* outputPath, enumAudVidType type, writer_info** writer);

/// Writes one sample, and with the first one the decoder configuration. Runs on the encoder thread.
/// @return 1; 2 no data; 21.
NUVOREL_API uint32_t VT_Write_Video_Frame_RE(const char* data, uint32_t size, uint32_t duration, writer_info* writer);

/// Each hands a decoder configuration to the writer: those bytes, or g_st_h264_decode_info if it holds one.
/// @return 1; 0 refused.
NUVOREL_API uint32_t set_video_vol_RE_codec(const char* bytes, uint32_t length, writer_info* writer);
NUVOREL_API uint32_t set_h264_config_info_RE_codec(writer_info* writer);

/// Completes the file. @return 1, also for null; 21.
NUVOREL_API uint32_t VT_write_info_RE(writer_info* writer);

/// Closes the writer and, whatever the result, deletes it. @return 1, also for null; 35.
NUVOREL_API uint32_t VT_dinit_writer_RE(writer_info* writer);
