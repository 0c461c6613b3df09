// The audio-only entries that read a file's frames as they are.
#include <algorithm>
#include <span>
#include <utility>

#include "export/output.h"
#include "nuvorel/audio_only.h"
#include "nuvorel/reader_3gp_RE.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel;

// noteSeek sets these three together, after a successful seek and to 0 when a reader is opened or
// closed.
uint32_t TIME_SEEK = 0;
uint32_t AUDIO_TIME_SEEK = 0;
uint32_t VIDEO_TIME_SEEK = 0;
// Units per second of the input's audio durations; 0 makes VT_Read_Audio_Frame_RE fail.
uint32_t AudTimeScale = 0;
uint32_t VidTimeScale = 0;
uint8_t inp_codec = 0;
uint8_t inp_nochannel = 0;
// giveSilentFrame adds to this in milliseconds, and silence is handed out only while it is below
// VideoDuration.
uint32_t AudioDuration_2 = 0;
uint32_t VideoDuration = 0;
float AudioFrameDur = 0;

namespace {

constexpr uint32_t kReaderNotDeleted = 4;

/// Silent AAC frames. Each names a number of bands, and a decoder refuses more than the stream's rate has.
constexpr uint8_t kMonoOf40Bands[] = {0x00, 0xc8, 0x14, 0x03, 0xe9, 0x1c};
constexpr uint8_t kMonoOf43Bands[] = {0x00, 0xc8, 0x55, 0x83, 0xec, 0x1c};
constexpr uint8_t kStereoOf40Bands[] = {0x20, 0x64, 0x0a, 0x01, 0xf4, 0x86, 0x40, 0xa0, 0x1f, 0x48, 0xe0};
constexpr uint8_t kStereoOf47Bands[] = {0x20, 0x64, 0x2b, 0xc1, 0xf8, 0x06, 0x42, 0xbc, 0x1f, 0x80, 0xe0};
constexpr uint8_t kAmrNoData[] = {0x7c};

// Stereo at 44100 gets the 47-band frame and at 16000 the 40-band one, while mono at 16000 already
// gets 43. Above 64000 both fall back to 40.
std::span<const uint8_t> silentAacFrame(uint32_t rate, bool stereo) {
    constexpr uint32_t kHighestWideRate = 64000;
    if (stereo) return rate >= 22050 && rate <= kHighestWideRate ? kStereoOf47Bands : kStereoOf40Bands;
    return rate >= 11025 && rate <= kHighestWideRate ? kMonoOf43Bands : kMonoOf40Bands;
}

// Anything but mono or stereo AAC gets the AMR frame. The buffer must hold up to 11 bytes, the
// length of a stereo frame.
void giveSilentFrame(char* buffer, uint32_t* size, uint32_t* duration) {
    std::span<const uint8_t> frame = kAmrNoData;
    if (inp_codec == VT_AUDIO_AAC && (inp_nochannel == 1 || inp_nochannel == 2)) {
        frame = silentAacFrame(VtOutFileProperties.sampling_frequency, inp_nochannel == 2);
        *duration = kAacFrameSamples;
        // The cast drops the fraction, so a duration of 21.33 adds 21.
        AudioDuration_2 += static_cast<uint32_t>(AudioFrameDur);
    } else {
        *duration = VtOutFileProperties.AudioTimeScale == kAmrSampleRate ? kAmrFrameSamples : kAmrFrameMilliseconds;
        AudioDuration_2 += kAmrFrameMilliseconds;
    }
    std::copy(frame.begin(), frame.end(), buffer);
    *size = static_cast<uint32_t>(frame.size());
}

void noteSeek(uint32_t time) {
    TIME_SEEK = AUDIO_TIME_SEEK = VIDEO_TIME_SEEK = time;
}

}  // namespace

uint32_t VT_init_reader_RE(const char* path, reader_info** reader) {
    noteSeek(0);
    *reader = get_instance_reader();
    reader_properties properties{};
    if (*reader == nullptr || init_reader_RE(path, &properties, *reader) == 0) {
        // Also reached when no reader was created, which VT_dinit_reader_RE accepts. The caller's
        // pointer is left null, so it cannot be used or deleted again.
        VT_dinit_reader_RE(std::exchange(*reader, nullptr));
        return kReaderNotCreated;
    }
    AudTimeScale = properties.audioTimeScale;
    VidTimeScale = properties.videoTimeScale;
    return kSuccess;
}

uint32_t VT_dinit_reader_RE(reader_info* reader) {
    noteSeek(0);
    if (reader == nullptr) return kSuccess;
    dinit_reader_RE(reader);
    return delete_instance_reader(reader) == RW_SUCCESS ? uint32_t{kSuccess} : kReaderNotDeleted;
}

// The seek times change only on success; a failed seek leaves the former ones.
uint32_t VT_seek_RE(uint32_t timeMs, uint32_t* out, uint8_t flag, reader_info* reader) {
    if (get_frame_nums_for_time_RE(timeMs, out, flag == 1, reader) == 0) return kSeekFailed;
    noteSeek(timeMs);
    return kSuccess;
}

// Size and duration are written only when a frame is given, real or silent.
uint32_t VT_Read_Audio_Frame_RE(char* buffer, uint32_t* size, uint32_t* duration, reader_info* reader) {
    printf_wy(" VT_Read_Audio_Frame_RE: calling read_audio_frame_wrap\n");
    RwFrameInfo frame{};
    const uint32_t result = read_audio_frame_RE_wrap(buffer, &frame, reader);
    printf_wy(" VT_Read_Audio_Frame_RE: read_audio_frame_wrap returned value ===== %d\n", result);

    // The scale is checked because the duration is divided by it. The product is formed in 64
    // bits, as 90000 * 48000 already exceeds 32. A duration of 1024 at 44100 becomes 1114 at
    // 48000.
    if (result == RW_SUCCESS && AudTimeScale != 0) {
        printf_wy(" VT_Read_Audio_Frame_RE: read_audio_frame_wrap returned SUCESS  \n");
        *size = frame.size;
        *duration = static_cast<uint32_t>(uint64_t{frame.duration} * VtOutFileProperties.AudioTimeScale / AudTimeScale);
        return kSuccess;
    }
    // A frame read with an audio time scale of 0 ends here too.
    if (result != RW_NO_MORE_FRAMES) return kReadFailed;

    printf_wy(" VT_Read_Audio_Frame_RE: read_audio_frame_wrap returned NO_MORE_FRAMES  \n");
    // Past the last frame, silence fills up the audio until it is as long as the video.
    if (AudioDuration_2 >= VideoDuration) return kNoAudioLeft;
    giveSilentFrame(buffer, size, duration);
    return kSuccess;
}
