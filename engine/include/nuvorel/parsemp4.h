// Parses the configuration headers of Simple-profile MPEG-4 Visual (ISO/IEC 14496-2) and recognises H.263. The caller
// owns every record and buffer, and any thread may work on a record of its own. Here 0 means success.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/bit_stream.h"

enum Mp4vParseResult : uint32_t {
    eMP4VPARSE_SUCCESS = 0,
    eMP4VPARSE_FAILURE = 1,
    eMP4VPARSE_BAD_USER_DATA = 2,
};

/// Values of VolStruct::u32CodecType. H.264 has another number than in rw_codec_type.
enum VolCodecType : uint32_t {
    VOL_CODEC_MPEG4 = 1,
    VOL_CODEC_H263 = 2,
    VOL_CODEC_H264 = 3,
    VOL_CODEC_NOT_PARSED = 19,
};

/// A video stream's headers. The members in small letters are the syntax elements of ISO/IEC 14496-2.
struct VolStruct {
    uint32_t u32CodecType;
    uint32_t u32StartOffset;        ///< Where parsing starts in the buffer; set by the caller.
    uint32_t u32DataLen;            ///< The bytes to parse from there; set by the caller.
    uint32_t u32ShortHeaderOffset;  ///< H.263: where the picture start code lies in the buffer.
    uint32_t u32VosStartCode;
    uint32_t u32VoStartCode;
    uint32_t u32VideoObjectStartCode;
    uint32_t u32VolStartCode;

    uint8_t profile_and_level_indication;  ///< 0xFF when not determined.
    uint8_t u8Profile;                     ///< 0 Simple or baseline; 0xFF when not determined.
    uint32_t u32Mpeg4Level;                ///< 0 to 6 for the levels 0, 0b, 1, 2, 3, 4a and 5; 7 when not determined.
    uint32_t u32H263Level;  ///< 0 to 7 for the levels 10, 20, 30, 40, 45, 50, 60 and 70; 8 when not determined.

    uint8_t is_visual_object_identifier;
    uint8_t visual_object_verid;
    uint8_t visual_object_priority;
    uint8_t visual_object_type;
    uint8_t video_signal_type;
    uint8_t video_format;
    uint8_t video_range;
    uint8_t colour_description;
    uint8_t colour_primaries;
    uint8_t transfer_characteristics;
    uint8_t matrix_coefficients;

    uint8_t random_accessible_vol;
    uint8_t video_object_type_indication;
    uint8_t is_object_layer_identifier;
    uint8_t video_object_layer_verid;
    uint8_t video_object_layer_priority;
    uint8_t aspect_ratio_info;
    uint8_t par_width;
    uint8_t par_height;
    uint8_t vol_control_parameters;
    uint8_t chroma_format;
    uint8_t low_delay;
    uint8_t vbv_parameters;

    uint16_t first_half_bit_rate;
    uint16_t latter_half_bit_rate;
    uint32_t bit_rate;  ///< In units of 400 bit/s.
    uint16_t first_half_vbv_buffer_size;
    uint8_t latter_half_vbv_buffer_size;
    uint32_t vbv_buffer_size;  ///< In units of 16384 bits.
    uint16_t first_half_vbv_occupancy;
    uint16_t latter_half_vbv_occupancy;
    uint32_t vbv_occupancy;  ///< In units of 64 bits.

    uint8_t video_object_layer_shape;
    uint16_t vop_time_increment_resolution;
    uint8_t fixed_vop_rate;
    uint16_t fixed_vop_time_increment;
    uint16_t u16VopTimeIncrementBits;
    uint16_t video_object_layer_width;
    uint16_t video_object_layer_height;

    uint8_t interlaced;
    uint8_t obmc_disable;
    uint8_t sprite_enable;
    uint8_t not_8_bit;
    uint8_t quant_type;
    uint8_t complexity_estimation_disable;
    uint8_t resync_marker_disable;
    uint8_t data_partitioned;
    uint8_t reversible_vlc;
    uint8_t scalability;
};

/// Resets the record to "nothing parsed". The caller then sets u32StartOffset and u32DataLen.
NUVOREL_API void InitMp4Parsing(VolStruct* vol, uint32_t width, uint32_t height);

/// Reads every header in the record's window of `buffer`, and nothing outside it; `bufferLength` is only logged. Rates
/// that the stream does not give are those of its level. Success does not promise a layer: see u32CodecType.
/// @return an Mp4vParseResult: a failure for a window without a start code, a cut header, and anything beyond the
/// Simple profile. The fields read so far stay.
NUVOREL_API uint32_t ReadVolHeader(VolStruct* vol, const void* buffer, uint32_t bufferLength);

/// Records an H.263 profile and level. An unknown level is derived from the record's picture size.
/// @return 0; 1 for a profile other than baseline (0), or an unknown level with more than 1620 macroblocks.
NUVOREL_API uint32_t ConfigureH263Structure(VolStruct* vol, uint32_t profile, uint32_t level);
