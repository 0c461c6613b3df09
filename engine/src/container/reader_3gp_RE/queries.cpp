// The calls that tell of the streams' configuration.
#include <algorithm>

#include "container/failure.h"
#include "container/reader_3gp_RE/reader.h"

using namespace nuvorel::container;

namespace {

uint32_t aacSamplingRate(uint32_t index) {
    // By samplingFrequencyIndex (ISO/IEC 14496-3).
    constexpr uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                   22050, 16000, 12000, 11025, 8000,  7350};
    // Index 4 gives 44100. Indices from 13 on have no entry and fall back to 8000.
    return index < std::size(kRates) ? kRates[index] : 8000;
}

void describeStream(RwAudioProperties& out, const AudioSpecificConfig& config, uint32_t samplingRate) {
    out.audioObjectType = config.audioObjectType;
    out.samplingRate = samplingRate;
    out.channelConfiguration = config.channelConfiguration;
    out.frameLengthFlag = config.frameLengthFlag;
    out.dependsOnCoreCoder = config.dependsOnCoreCoder;
    out.extensionFlag = config.extensionFlag;
}

/// The checks of the two calls that lend bytes, which also set `length` to 0.
bool canLend(reader_info* handle, uint32_t* length) {
    if (length != nullptr) *length = 0;
    if (handle == nullptr || length == nullptr) return fail("\n get_stsd_RE : Invalid Handle ");
    // The message is logged only when no file is open, and fail then supplies the false result.
    return movieOf(handle) != nullptr || fail("\n get_stsd_RE : Init Reader Invalid ");
}

// The bytes stay the reader's. They last until the handle is closed, deleted or used to open
// another file, and the caller must not free them.
const uint8_t* lend(std::span<const uint8_t> bytes, uint32_t* length) {
    *length = bytes.size();
    return bytes.data();
}

}  // namespace

uint32_t get_h264_config_info_RE(h264_decode_info* info, reader_info* handle) {
    if (info == nullptr || movieOf(handle) == nullptr) {
        return fail("reader_3gp: read_h264_config_info  Init reade\tr not done properly\n");
    }
    const VideoTrack* video = videoOf(handle);
    if (video == nullptr || !video->format.mp4v_stsd) {
        return fail("reader_3gp: read_h264_config_info mp4v_stsd_size 0 %d\n", 0);
    }
    if (video->format.codec != RW_CODEC_H264) {
        return fail("reader_3gp: read_h264_config_info mp4v_stsd_size g_vid_codec INVALID %d\n", video->format.codec);
    }
    *info = {};
    // Works from the sample description kept in memory, so it neither reads the file nor moves the
    // track. The result is cleared only after all checks, so a refused call leaves it untouched.
    return readH264Config(video->format, *info);
}

uint32_t read_video_vol_RE(void* vol, uint32_t* length, reader_info* handle) {
    if (length != nullptr) *length = 0;
    if (vol == nullptr || length == nullptr) return 0;
    const VideoTrack* video = videoOf(handle);
    // videoOf is null for a null handle too, so past this line the handle may be dereferenced.
    if (video == nullptr || !video->format.mp4v_stsd) return fail("reader_3gp_RE: mp4v_stsd_size is too huge %d\n", 0);

    const VolSource& source = Reader::of(handle).vol;
    // The call takes no capacity from the caller: isCopyable decides whether the bytes may be
    // copied at all, and the length stays 0 if not.
    if (!source.isCopyable()) return fail("reader_3gp: Read VOL Failed\n");
    *length = source.best().size();
    rw_wrap_Memcpy(vol, source.best().data(), static_cast<int32_t>(*length));
    return 1;
}

const uint8_t* get_stsd_RE(reader_info* handle, uint32_t* length) {
    const VideoTrack* video = videoOf(handle);
    // canLend has to run first, because it clears the length even when there turns out to be no
    // video.
    return canLend(handle, length) && video != nullptr ? lend(video->format.mp4v_stsd.span(), length) : nullptr;
}

const uint8_t* get_vol_buf_RE(reader_info* handle, uint32_t* length) {
    if (!canLend(handle, length)) return nullptr;
    const VideoTrack* video = videoOf(handle);
    if (video == nullptr || video->format.codec != RW_CODEC_MPEG4) {
        WYS_rw_logs("\n get_stsd_RE : Invalid Codec ");
        return nullptr;
    }
    const auto vol = Reader::of(handle).vol.best();
    // When no VOL was found, this lends the start of the stsd with length 0. The caller can then
    // tell an MPEG-4 track without a VOL from a refused call, which returns null.
    return lend(vol.empty() ? video->format.mp4v_stsd.span().first(0) : vol, length);
}

uint32_t get_audio_properties_RE(RwAudioProperties* properties, reader_info* handle) {
    if (properties == nullptr || handle == nullptr) return 0;
    const AudioTrack* audio = audioOf(handle);
    // Having no audio is not an error: the properties stay as they are and the call succeeds,
    // which init_reader_RE relies on for files with video alone.
    if (audio == nullptr) return 1;

    const AudioFormat& format = audio->format;
    if (format.codec == RW_CODEC_AAC) {
        // Only AAC brings a full configuration of its own, with the rate given as an index into
        // the table above.
        describeStream(*properties, format.aac, aacSamplingRate(format.aac.samplingFrequencyIndex));
    } else if (format.codec == RW_CODEC_AMR_NB) {
        // AMR narrowband has one fixed form, mono at 8000 Hz, so nothing is taken from the file.
        // Fields not named in the braces become 0.
        describeStream(*properties, {.audioObjectType = 2, .channelConfiguration = 1}, 8000);
    } else if (format.codec == RW_CODEC_QCELP) {
        // The rate comes from the QCELP configuration, which is also passed on whole along with
        // its rate count.
        describeStream(*properties, {.channelConfiguration = 1}, format.qcelp.samplingRate);
        properties->qcelp = format.qcelp;
        properties->qcelpRateCount = format.qcelpRateCount;
    }
    return 1;
}

uint32_t isAudioSingleEntryStsz_RE(reader_info* handle, uint32_t* constant) {
    if (handle == nullptr) return fail("Reader not instantiated. Please do a get instance\n");
    if (constant == nullptr || movieOf(handle) == nullptr) return 0;
    // A file without audio answers 0 and still succeeds; only a missing file or output pointer
    // makes the call fail.
    const AudioTrack* audio = audioOf(handle);
    *constant = audio != nullptr && audio->frames.hasConstantSize();
    return 1;
}

uint32_t parse_H263_Dec_Info(int32_t descriptor, reader_properties* properties) {
    if (properties == nullptr) return 0;
    // This call has no reader and so no remembered position, which is why every read seeks first.
    // The descriptor belongs to the caller and is left open, wherever the last read ended.
    const auto seek = [&](uint64_t position) {
        return rw_wrap_SeekFile(descriptor, SEEK_SET, static_cast<int64_t>(position));
    };
    const auto read = [&](uint64_t position, std::span<uint8_t> bytes) {
        return seek(position) && readAll(descriptor, bytes);
    };
    uint8_t firstChunk[4];
    int32_t count = 0;
    return readH263Fields(read, 0, *properties) && read(kTableFormats[kStco].headerBytes, firstChunk) &&
           seek(read_4_bytes_buf(firstChunk)) &&
           rw_wrap_ReadFile(descriptor, properties->firstH263Picture, sizeof properties->firstH263Picture, &count);
}

uint32_t Get_video_vol_Offset(uint32_t* offset, uint32_t* length) {
    if (offset != nullptr) *offset = 0;
    // With no handle there is no movie to look in, so this clears both outputs and passes on the
    // failure below. read_video_vol_RE is the call that takes a handle and copies the bytes.
    return read_video_vol(nullptr, length);
}

uint32_t read_video_vol(void*, uint32_t* length) {
    if (length != nullptr) *length = 0;
    return fail("reader_3gp: mp4v_stsd_size is too huge %d\n", 0);
}
