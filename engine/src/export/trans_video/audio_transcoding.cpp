// The audio-only entries that prepare an audio pass into a file of its own.
#include <optional>

#include "export/output.h"
#include "export/progress.h"
#include "export/trans_audio/resampler.h"
#include "export/trans_audio/track.h"
#include "export/transcode_framework/control.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/audio_only.h"
#include "nuvorel/reader_3gp_RE.h"
#include "nuvorel/wys_util.h"
#include "services/file.h"
#include "services/scope_exit.h"

using namespace nuvorel;

// Globals shared with the audio pass. VT_Init_Audio_Transcoding takes inp_samplingfreq as the
// source rate and builds a conversion only when ReSample is exactly 1.
uint8_t ReSample = 0;
uint32_t inp_samplingfreq = 0;
uint8_t VtIfMp3Resample = 0;
// Becomes 1 once VT_Init_Aencoder has succeeded. VT_Init_Audio_Transcoding then skips that step in
// later calls, while a failed attempt leaves it 0 and is tried again.
uint32_t Audio_Encoder_Init = 0;
uint32_t RawFreameSize = 0;

namespace {

constexpr uint32_t kSourceNotOpened = 10;

std::optional<Conversion> wholeFileConversion;

// Writes `duration` only on success, so the caller must look at the result first.
uint32_t readAudioDuration(const char* path, uint32_t& duration) {
    reader_info* reader = get_instance_reader();
    if (reader == nullptr) {
        printf_wy("get_instance_reader failed \n");
        return kReaderNotCreated;
    }
    // Registered before the source is opened, so the reader is deleted on the failing return as
    // well.
    const ScopeExit deleteReader([reader] { delete_instance_reader(reader); });
    reader_properties properties{};
    if (init_reader_RE(path, &properties, reader) == 0) {
        printf_wy("Reader Init un-successful\n");
        return kSourceNotOpened;
    }
    duration = properties.audioDuration;
    return kSuccess;
}

// Places the whole recording behind the audio already produced: with 5000 elapsed and a duration
// of 3000 it spans 5000 to 8000. From the window come only the start and seek times; the end is
// the duration read from the file.
uint32_t openPrimaryTrack(const char* source, const sAudioSettings& settings, const sAudioTimeWindow& window) {
    sAudioTrackProperties* track = createPrimaryTrack();
    if (track == nullptr) return kBadArgument;
    uint32_t duration = 0;
    if (const uint32_t result = readAudioDuration(source, duration); result != kSuccess) return result;

    const uint32_t result = VT_Init_AudioMix_New(source, window.start_time, duration, total_time_elapsed_for_audio,
                                                 total_time_elapsed_for_audio + duration, window.seek_time,
                                                 kPrimaryTrack, &track_frame_size, track);
    track->track_VolumeLevel = settings.volumeLevel;
    printf_wy(
        "vt_audio_decode_task : time_info.start_time = %d, time_info.end_time = %d, trackPrimary_audioProperties %p\n",
        window.start_time, duration, static_cast<void*>(track));
    return result;
}

// A stop keeps its own code so that the caller can tell it from a failure. Other codes are folded
// into kCodecNotCreated, which leaves the log line to name the step.
uint32_t failedIn(const char* step, uint32_t result) {
    printf_wy("Fail in %s\n ", step);
    return result == kStopped ? kStopped : kCodecNotCreated;
}

}  // namespace

uint32_t VT_Init_Audio_Transcoding(const char* source, const char* destination, uint32_t /*reserved*/,
                                   writer_info** writer, sAudioSettings settings, sAudioTimeWindow window) {
    // Source and destination must differ, because the writer opens the destination while the
    // source is still to be read.
    if (source == nullptr || destination == nullptr || writer == nullptr || isSameFile(source, destination)) {
        return kBadArgument;
    }
    printf_wy("Init Audio transcoding with srcfile %s\n", source);
    printf_wy("Init Audio transcoding with destfile %s\n", destination);
    if (takeStopToken()) return kStopped;
    if (const uint32_t result = openPrimaryTrack(source, settings, window); result != kSuccess) return result;
    if (takeStopToken()) return kStopped;

    if (Audio_Encoder_Init == 0) {
        if (const uint32_t result = VT_Init_Aencoder(); result != kSuccess) return failedIn("VT_Init_Aencoder", result);
        Audio_Encoder_Init = 1;
        if (takeStopToken()) return kStopped;
    }
    if (const uint32_t result = VT_init_writer_audio_RE(destination, writer); result != kSuccess) {
        return failedIn("VT_init_writer_audio_RE", result);
    }
    if (ReSample != 1) return kSuccess;

    printf_wy("Init Resampling Done \n");
    // Init_Resampler answers 1 for success and 0 for failure, unlike the steps above, which return
    // kSuccess.
    if (Init_Resampler(inp_samplingfreq, VtOutFileProperties.sampling_frequency, VtOutFileProperties.channel_cnt) ==
        0) {
        return kConverterFailed;
    }
    RawFreameSize = kConversionSpan;
    return kSuccess;
}

uint32_t Init_Resampler(uint32_t inRate, uint32_t outRate, uint32_t /*channels*/) {
    // VtIfMp3Resample is compared with a codec value, so it is not a plain on/off flag.
    const uint32_t span = VtIfMp3Resample == VT_AUDIO_MPEG ? kMpegAudioFrameSamples : kConversionSpan;
    // Replaces the conversion of an earlier call. When none can be made for the two rates, it is
    // left empty and the function returns 0.
    wholeFileConversion = Conversion::between(inRate, outRate, span);
    return wholeFileConversion.has_value();
}
