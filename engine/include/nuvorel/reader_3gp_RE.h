// Reads MP4/3GP files frame by frame, in decode order: mp4v, s263 or avc1 video and samr, sqcp or mp4a audio, with
// 32-bit box sizes, stco and version-0 headers. Of several tracks of a kind the last one is read. Edit lists and
// composition offsets are ignored.
//
//     get_instance_reader -> init_reader_RE -> reads, seeks and queries -> dinit_reader_RE
//         -> init_reader_RE again, or delete_instance_reader
//
// One thread at a time uses a reader; separate readers share only the abort flag. Results are 1 for success and 0 for
// failure, a null pointer or a reader without a file included, unless a comment says otherwise.
#pragma once

#include <cstdint>

#include "nuvorel/api.h"
#include "nuvorel/rw_types.h"

namespace nuvorel {

/// The longest MPEG-4 Visual configuration that the reader copies out.
inline constexpr uint32_t kRwLongestVol = 255;
/// reader_properties::profileAndLevel of a configuration that names none.
inline constexpr uint32_t kRwUnknownProfile = 256;

}  // namespace nuvorel

struct RwAudioProperties {
    uint32_t audioObjectType;  ///< As coded for AAC; 2 for AMR-NB; 0 for QCELP.
    uint32_t samplingRate;
    uint32_t channelConfiguration;
    uint32_t frameLengthFlag;
    uint32_t dependsOnCoreCoder;
    uint32_t extensionFlag;
    QcelpFormat qcelp;        ///< Written for QCELP only.
    uint32_t qcelpRateCount;  ///< Likewise.
};

/// What init_reader_RE tells of a file. The numbers of an absent track are 0.
struct reader_properties {
    rw_codec_type videoCodec;  ///< Also RW_CODEC_NONE for an s263 track that holds MPEG-4; its frames can be read.
    rw_codec_type audioCodec;  ///< Frames of RW_CODEC_UNSUPPORTED_AUDIO can be read too.
    uint32_t videoFrameCount;
    uint32_t audioFrameCount;
    uint32_t movieDuration;  ///< In movieTimeScale units.
    uint32_t movieTimeScale;
    uint32_t audioTimeScale;
    uint32_t videoTimeScale;
    uint32_t max_audio_frame_size;             ///< Never written.
    uint8_t audioStsd[nuvorel::kRwStsdBytes];  ///< The whole box: for AAC, and for QCELP with application id 5.
    uint8_t videoStsd[nuvorel::kRwStsdBytes];  ///< The whole box, when it fits: for mp4v and avc1.
    uint32_t videoStsdSize;                    ///< Also when it does not fit; see get_stsd_RE.
    uint32_t audioStsdSize;
    uint32_t audioDuration;  ///< Milliseconds.
    uint32_t videoDuration;
    uint32_t height;  ///< The 16-bit field, widened with its sign.
    uint32_t width;
    uint8_t framesPerSample;  ///< AMR-NB and QCELP; else 0.
    uint8_t reservedArea[1011];
    RwAudioProperties audio;  ///< Written for AAC, AMR-NB and QCELP.
    uint8_t vol[nuvorel::kRwLongestVol + 1];
    uint32_t volLength;
    uint32_t profileAndLevel;  ///< Written when a VOL was found.
    uint32_t volPosition;      ///< Of the esds configuration inside the video stsd box; 0 when there is none.
    uint32_t reserved[2];
    uint8_t h263Vendor[4];  ///< This member and those below are written for H.263 only.
    uint8_t h263DecoderVersion;
    uint8_t h263Level;
    uint8_t h263Profile;
    uint8_t firstH263Picture[50];  ///< Its first bytes.
};

struct RwFrameInfo {
    uint32_t size;      ///< The bytes written to the caller's buffer.
    uint32_t duration;  ///< In the track's time scale.
};

/// A reader, of which this member is the caller's to read. Only get_instance_reader makes one.
struct reader_info {
    uint32_t rotation = 0;  ///< Of the video track: 0, 90, 180 or 270 degrees clockwise.

protected:
    reader_info() = default;
    ~reader_info() = default;
};

// Instances.

/// @return a reader that is the caller's until delete_instance_reader; null when memory is exhausted.
NUVOREL_API reader_info* get_instance_reader();
/// Frees the reader, and whatever dinit_reader_RE would have released.
NUVOREL_API uint32_t delete_instance_reader(reader_info* reader);

/// Clears the abort flag, opens the file and fills `properties`. A track of another codec counts as absent.
/// @return 0, with the reader closed, for a damaged file or one without a usable track, on abort and without memory.
NUVOREL_API uint32_t init_reader_RE(const char* path, reader_properties* properties, reader_info* reader);
/// Closes the file and frees its tables. @return 0 only for a null reader.
NUVOREL_API uint32_t dinit_reader_RE(reader_info* reader);

// The abort flag, for any thread. It is process-wide; while it is above 0, set-ups and seeks fail.

/// Adds 1.
NUVOREL_API void rw_set_terminate_flag();
NUVOREL_API void rw_reset_terminate_flag();
NUVOREL_API int32_t get_rw_terminate_flag();

// Frames. These calls are not told the size of `buffer`, and nothing reports the largest sample: the buffer must hold
// it, and 3 bytes more for H.264. No sample is larger than its file, which is the one safe bound for a file from an
// unknown source. Each answers RW_SUCCESS; RW_NO_MORE_FRAMES; RW_NO_VIDEO or RW_NO_AUDIO when the file has no such
// track; RW_FAILURE when the tables do not describe the frame or the file does not hold all of it.

/// An H.264 sample's first length prefix, and only that one, is widened to 4 bytes.
NUVOREL_API uint32_t read_video_frame_RE(void* buffer, RwFrameInfo* frame, reader_info* reader);
NUVOREL_API uint32_t read_audio_frame_RE(void* buffer, RwFrameInfo* frame, reader_info* reader);
/// The same, but hands out an AMR-NB or QCELP sample of several frames, of up to 16000 bytes, one frame at a time.
NUVOREL_API uint32_t read_audio_frame_RE_wrap(void* buffer, RwFrameInfo* frame, reader_info* reader);

// Seeks. Times are in milliseconds.

/// Moves the video to the sync sample at `time`; failing that to the one before when `previousSync` is set, else to the
/// one after, or to the FIRST when none follows. The audio resumes one frame before the one that holds `outTime`.
/// `outTime` receives the sync sample's time; `time` itself in a file without video.
NUVOREL_API uint32_t get_frame_nums_for_time_RE(uint32_t time, uint32_t* outTime, uint32_t previousSync,
                                                reader_info* reader);
/// Moves the audio alone, reckoning with the average length of its frames.
NUVOREL_API uint32_t get_audio_frame_nums_for_time_RE(uint32_t time, reader_info* reader);
/// Both move one track to its first frame.
NUVOREL_API uint32_t reset_video_frame_index_RE(reader_info* reader);
NUVOREL_API uint32_t reset_audio_frame_index_RE(reader_info* reader);

// Estimates for a copy of a stretch of a file, for any thread. They clear the abort flag, and fail when it is raised
// during their set-up. The stretch begins at `outStart`, where get_frame_nums_for_time_RE would go for `start`.

/// `outEnd` receives how far a copy of at most `budget` bytes reaches.
NUVOREL_API uint32_t get_file_time_estimate(const char* path, uint32_t start, int32_t budget, uint32_t previousSync,
                                            uint32_t* outStart, uint32_t* outEnd);
/// `outSize` receives the bytes of a copy that lasts just under `end` - `start`, and `outEnd` where it ends.
NUVOREL_API uint32_t get_file_size_estimate(const char* path, uint32_t start, int32_t end, uint32_t previousSync,
                                            uint32_t* outStart, uint32_t* outEnd, uint32_t* outSize);

// Stream configuration.

/// Keeps the first parameter set of each kind. @return 0 without an avcC box, or for a set above 100 bytes.
NUVOREL_API uint32_t get_h264_config_info_RE(h264_decode_info* info, reader_info* reader);
/// Copies the MPEG-4 Visual configuration, of up to 255 bytes: the headers in front of the first sample's picture when
/// it begins with a visual object sequence, else those of the esds box. After a failure `length` is 0.
NUVOREL_API uint32_t read_video_vol_RE(void* vol, uint32_t* length, reader_info* reader);
/// @return the video stsd box, which is the reader's and lives until dinit_reader_RE; null for an s263 track.
NUVOREL_API const uint8_t* get_stsd_RE(reader_info* reader, uint32_t* length);
/// @return the MPEG-4 Visual configuration, which lives as long; null for another codec.
NUVOREL_API const uint8_t* get_vol_buf_RE(reader_info* reader, uint32_t* length);
/// Writes nothing, and still answers 1, unless the reader has an AAC, AMR-NB or QCELP track.
NUVOREL_API uint32_t get_audio_properties_RE(RwAudioProperties* properties, reader_info* reader);
/// `constant` receives 1 when the audio stsz box gives one size for all samples, else 0.
NUVOREL_API uint32_t isAudioSingleEntryStsz_RE(reader_info* reader, uint32_t* constant);

/// Fills the H.263 members from fixed places of the caller's open file: the d263 fields from byte 110, and the picture
/// from the position stored at byte 16. Moves the file position.
NUVOREL_API uint32_t parse_H263_Dec_Info(int32_t descriptor, reader_properties* properties);

/// Kept for old callers: both set their outputs to 0 and answer 0.
NUVOREL_API uint32_t Get_video_vol_Offset(uint32_t* offset, uint32_t* length);
NUVOREL_API uint32_t read_video_vol(void* unused, uint32_t* length);
