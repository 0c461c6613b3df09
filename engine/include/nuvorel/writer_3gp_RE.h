// Writes MP4/3GP files of up to 4 GiB, with at most one video and one audio track. Memory does not grow with the file:
// the sample tables wait in temporary files until write_info_RE appends the moov box.
//
//     get_instance_writer_RE -> init_writer_RE -> configuration and samples -> write_info_RE -> dinit_writer_RE
//         -> init_writer_RE again, or delete_instance_writer_RE
//
// Instances are created and deleted by one thread at a time. The calls that hand over a video configuration or a sample
// may run beside each other on any threads; every other call needs the writer to itself. No call keeps a pointer that
// it was given. Results are 1 for success and 0 for failure, a null pointer included, unless a comment says otherwise.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/rw_types.h"

/// What get_instance_writer_RE reports.
enum RwInstanceCode : uint32_t {
    RW_INSTANCE_NO_MEMORY = 0,
    RW_INSTANCE_DIRECTORY_IN_USE = 1,  ///< By another live writer.
    RW_INSTANCE_TOO_MANY = 2,          ///< Four writers are live.
    RW_INSTANCE_NO_ROOM = 3,
    RW_INSTANCE_PATH_TOO_LONG = 4,  ///< Above 760 characters, or without terminator.
    RW_INSTANCE_BAD_APPLICATION = 5,
    RW_INSTANCE_CREATED = 6,
};

/// Picture sizes by number. Any other number means 176 x 144, and so does every class above 3 in an H.263 sample entry.
enum RwResolutionClass : uint32_t {
    RW_RESOLUTION_176X144 = 1,
    RW_RESOLUTION_320X240 = 2,
    RW_RESOLUTION_128X96 = 3,
    RW_RESOLUTION_640X480 = 4,
    RW_RESOLUTION_800X480 = 5,
    RW_RESOLUTION_720X480 = 7,
    RW_RESOLUTION_1280X720 = 8,
    RW_RESOLUTION_1920X1080 = 9,
};

struct writer_properties {
    uint32_t audioPresent;  ///< Non-zero gives the file an audio track.
    uint32_t videoPresent;
    rw_codec_type audioCodec;  ///< AMR-NB, AAC or QCELP.
    rw_codec_type videoCodec;  ///< MPEG-4 Visual, H.263 or H.264.
    uint32_t audioTimeScale;   ///< Units per second.
    uint32_t videoTimeScale;
    /// A whole stsd box, written as it is for AAC with application id 5 and for QCELP with ids 4 and 5.
    uint8_t audioStsd[nuvorel::kRwStsdBytes];
    uint8_t videoStsd[nuvorel::kRwStsdBytes];  ///< Not read; see set_vid_stsd_RE.
    uint32_t videoStsdSize;                    ///< Not read.
    uint32_t audioStsdSize;
    uint8_t amrFramesPerSample;  ///< 0 means 1.
    uint32_t resolutionClass;    ///< An RwResolutionClass.
    uint32_t width;              ///< 0 takes it from the class.
    uint32_t height;
};

/// A writer, of which these members are the caller's to use. Only get_instance_writer_RE makes one.
struct writer_info {
    uint32_t videoTimeScale = 90000;  ///< Set by init_writer_RE; to be read only.
    uint32_t audioTimeScale = 8000;   ///< Likewise.
    /// Degrees clockwise, to be set before write_info_RE. Anything but 90, 180 and 270 leaves the picture unturned.
    uint32_t rotation = 0;

protected:
    writer_info() = default;
    ~writer_info() = default;
};

// Instances.

/// The directory must exist by the time of init_writer_RE. `error`, which may be null, receives an RwInstanceCode.
/// @return a writer that is the caller's until delete_instance_writer_RE, or null.
NUVOREL_API writer_info* get_instance_writer_RE(rw_app_info info, uint32_t* error);
/// Frees the writer, and whatever dinit_writer_RE would have released.
NUVOREL_API uint32_t delete_instance_writer_RE(writer_info* writer);

/// Creates or empties the output file, which is branded 3G2 when its path contains ".3g2", and opens the temporary
/// files. Call dinit_writer_RE after a failure too.
/// @return 0 without a track, for a codec that does not suit its track or an audioStsdSize above 255, and when memory
/// or a file fails.
NUVOREL_API uint32_t init_writer_RE(const char* path, const writer_properties* properties, writer_info* writer);

/// Completes the file, once for each init_writer_RE; a track without samples is left out. The abort flag is ignored.
/// @return 0 when this or any earlier write failed; the file is then useless, and the caller's to remove. Also 0, with
/// nothing written and the writer still open, when a track lacks the configuration that its samples need.
NUVOREL_API uint32_t write_info_RE(writer_info* writer);

/// Closes the output, removes the temporary files and frees the buffers. The rotation and the audio properties stay.
/// @return 0 when closing the output failed, which can mean that data was lost. All is released even so.
NUVOREL_API uint32_t dinit_writer_RE(writer_info* writer);
/// The same, but also answers 0 when a temporary file could not be closed or removed.
NUVOREL_API uint32_t clean_up_writer_RE(writer_info* writer);
/// Closes and removes the temporary files alone, going on after a failure.
NUVOREL_API uint32_t close_and_delete_temp_files_RE(writer_info* writer);

// Codec configuration: at any time between init_writer_RE and write_info_RE. The last call of a kind that succeeded
// holds; one that fails changes nothing.

/// The fields of an AAC stream's AudioSpecificConfig, or a QCELP stream's format. May also precede init_writer_RE.
NUVOREL_API uint32_t set_audio_properties_RE(uint32_t audioObjectType, uint32_t samplingRate,
                                             uint32_t channelConfiguration, uint32_t frameLengthFlag,
                                             uint32_t dependsOnCoreCoder, uint32_t extensionFlag, QcelpFormat qcelp,
                                             uint32_t unused, writer_info* writer);
/// The configuration headers of an MPEG-4 Visual stream. @return 0 for a length of 0 or without a video track.
NUVOREL_API uint32_t set_video_vol_RE(const void* bytes, uint32_t length, writer_info* writer);
/// An H.264 track needs this. @return 0 for more than one set of a kind, or a set of 0 or more than 100 bytes.
NUVOREL_API uint32_t set_h264_config_info_RE(writer_info* writer, h264_decode_info info);
/// A whole stsd box, which an MPEG-4 Visual track needs with application id 5. Results as for set_video_vol_RE.
NUVOREL_API uint32_t set_vid_stsd_RE(writer_info* writer, const void* bytes, uint32_t length);
/// Overwrites 28 bytes of that box, from its first visual object sequence start code on.
/// @return 0 when there is no such code, or fewer than 28 bytes remain.
NUVOREL_API uint32_t modify_vid_stsd_vol_RE(const void* vol28, writer_info* writer);

// Samples. Durations are in the track's time scale. Each call answers RW_SUCCESS; RW_NO_VIDEO or RW_NO_AUDIO when the
// writer has no such track; RW_FAILURE when it is not between init_writer_RE and write_info_RE, for a size of 0, when
// the finished file might pass 4 GiB (the samples so far can still be finished) and when a write failed (they cannot).
// Sample data is neither copied nor held back: a call has written its bytes to the file when it returns, and a write
// that fails is reported by the call whose bytes they were.

/// Appends one sample, and lists it as a sync sample when it holds an intra picture. H.264 has 4-byte length prefixes.
NUVOREL_API uint32_t write_video_frame_RE(const void* data, uint32_t size, uint32_t duration, writer_info* writer);
NUVOREL_API uint32_t write_audio_frame_RE(const void* data, uint32_t size, uint32_t duration, writer_info* writer);

/// For callers that lay out chunks themselves: a meta call describes one sample, a media call writes one chunk. The
/// caller keeps `samplesInChunk` equal to the number of meta calls for the chunk. Only an `isSync` of 1 counts.
NUVOREL_API uint32_t write_video_meta_frame_RE(uint32_t size, uint32_t duration, uint32_t isSync, writer_info* writer);
NUVOREL_API uint32_t write_video_media_frame_RE(const void* data, uint32_t length, uint32_t samplesInChunk,
                                                writer_info* writer);
NUVOREL_API uint32_t write_audio_meta_frame_RE(uint32_t size, uint32_t duration, writer_info* writer);
NUVOREL_API uint32_t write_audio_media_frame_RE(const void* data, uint32_t length, uint32_t samplesInChunk,
                                                writer_info* writer);

/// Appends `count` AMR-NB frames of 20 ms that carry no data.
NUVOREL_API uint32_t write_mute_audio_frames_RE(int32_t count, uint32_t timeScale, writer_info* writer);

/// May run beside the sample calls. @return the number of samples recorded so far.
NUVOREL_API uint32_t getNoFramesWrtVid_RE(writer_info* writer);
NUVOREL_API uint32_t getNoFramesWrtAud_RE(writer_info* writer);

// These need no writer, and any thread may call them.

/// @return 1 when the first slice of a sample, with start codes or 4-byte length prefixes, is an IDR slice; else 0.
NUVOREL_API uint32_t isH264IFrame(const void* data, uint32_t size);

/// Builds an MPEG-4 Visual stsd box of `volLength` + 139 bytes in `out`, and tells where the VOL lies in it.
/// @return 0, with both numbers 0, for H.263 and for a VOL of 0 or more than 104 bytes. Any other codec answers 1 with
/// a length of 0.
NUVOREL_API uint32_t write_mp4video_stsd_buffer(rw_codec_type codec, uint32_t resolutionClass, uint32_t volLength,
                                                const void* vol, void* out, uint32_t* outLength,
                                                uint32_t* outVolOffset);
