// The records of an export: what the application asks for, what the export makes of it, and what its threads share.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/parsemp4.h"
#include "nuvorel/rw_types.h"

class iKrEncoderTrack;
class iKrTrack;
struct writer_info;

enum VT_video_codec : uint32_t {
    VT_VIDEO_MPEG4 = 1,  ///< The encoder track refuses it.
    VT_VIDEO_H263 = 2,   ///< At 128x96, 176x144, 352x288, 704x576 or 1408x1152.
    VT_VIDEO_H264 = 3,
};

enum VT_audio_codec : uint32_t {
    VT_AUDIO_AAC = 4,  ///< At the first clip's rate and channels.
    VT_AUDIO_AMR_NB = 5,
    VT_AUDIO_MPEG = 17,  ///< Only a frame size, for the audio-only entries; there is no encoder.
};

/// The size of a picture whose own width and height are 0.
enum VT_resolution : uint32_t {
    VT_RESOLUTION_OTHER = 0,
    VT_RESOLUTION_176X144 = 1,
    VT_RESOLUTION_320X240 = 2,
    VT_RESOLUTION_640X480 = 3,
    VT_RESOLUTION_720X480 = 4,
    VT_RESOLUTION_1280X720 = 5,
    VT_RESOLUTION_1920X1080 = 6,
};

namespace nuvorel {

/// Room for the longest path of a sound-scene icon.
inline constexpr uint32_t kIconPathBytes = 64;

}  // namespace nuvorel

/// The request, which is the caller's. The engine does not read the members named `application`.
struct VT_file_properties {
    uint32_t res_type;     ///< A VT_resolution.
    uint32_t vid_bitrate;  ///< In units of 1024 bits per second.
    uint32_t framerate;
    uint32_t application1[4];
    uint32_t vcodec_type;  ///< A VT_video_codec.
    uint32_t acodec_type;  ///< A VT_audio_codec.
    uint32_t application2[2];
    char* iconPath;        ///< Null, or kIconPathBytes that receive the asset path of a sound scene's icon.
    uint32_t outputWidth;  ///< Both even. Pictures keep their shape, between black bars.
    uint32_t outputHeight;
    uint32_t soundScene;  ///< 1: every item is a still, shown with a blinking icon to the sound of its name + ".wav".
};

struct VT_out_file_properties {
    uint32_t vcodec_type;
    uint32_t acodec_type;
    uint32_t res_type;
    uint32_t aud_bitrate;  ///< Nominal, in kbit/s; the encoders do not read it.
    uint32_t vid_bitrate;
    uint32_t framerate;
    uint32_t sampling_frequency;
    uint32_t channel_cnt;
    uint32_t VideoTimeScale;
    uint32_t AudioTimeScale;
    uint32_t outputWidth;
    uint32_t outputHeight;
    uint32_t video_orientation;
    uint32_t reserved1[5];
    const char* volBuffer;  ///< MPEG-4 Visual: the configuration lies here, at videoHeader's offset and length.
    uint32_t reserved2;
    VolStruct videoHeader;
    uint32_t soundScene;
};

/// The output of the running export, or of the last one. The export writes it before it starts its second thread.
NUVOREL_API extern VT_out_file_properties VtOutFileProperties;

/// What the export's thread and its encoder thread work with. It owns nothing.
struct WY_ContextInfo {
    iKrEncoderTrack* videoEncoder;
    iKrEncoderTrack* audioEncoder;  ///< Null in an export, which uses the engine's own codecs.
    iKrTrack* decodingTrack;        ///< The one track that serves the whole list.
    uint32_t reserved1[3];
    iKrTrack* elementTrack;  ///< The current item's.
    iKrTrack* secondTrack;   ///< The next item's, during a transition; null in an export.
    uint32_t reserved2;
    writer_info* pFileWriterData;
};
