#include "export/trans_audio/audio_pass.h"

#include <algorithm>

#include "export/output.h"
#include "export/progress.h"
#include "export/transcode_framework/control.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/writer_3gp_RE.h"
#include "nuvorel/wys_util.h"
#include "services/heap.h"

namespace nuvorel {
namespace {

constexpr uint32_t kFrameBufferSamples = 4096;

/// Where the pass is, in milliseconds; for the debugger.
float cumilativeTime = 0;

/// @return the length of one output frame; 0 when VtOutFileProperties describes no audio that can be mixed.
double frameMilliseconds() {
    const VT_out_file_properties& output = VtOutFileProperties;
    if (output.sampling_frequency == 0 || output.channel_cnt == 0 || output.channel_cnt > 2) return 0;
    return 1000.0 * outputAudioFrameSamples() / output.channel_cnt / output.sampling_frequency;
}

/// Encodes and writes the frames of one track, and silence where there is no track or no more of it.
class AudioPass {
public:
    AudioPass(sAudioTrackProperties* track, writer_info* writer) : track_(track), writer_(writer) {}

    uint32_t run(double targetMilliseconds) {
        if (!adecframe_ || !encoded_) return kOutOfMemory;
        track_frame_size = outputAudioFrameSamples();
        const uint32_t result = writeFrames(targetMilliseconds);
        addTranscodedAudio(done());
        return result;
    }

private:
    double done() const { return frames_ * frameMilliseconds(); }

    uint32_t writeFrames(double targetMilliseconds) {
        while (true) {
            if (HandleExportEvents() == 0 || GetExportState() == WY_EXPORT_IDLE) {
                printf_wy("VT_Start_Audio_Trancoding : VT_userInteration_flag> WY_EXPORT_NONE = %d \n",
                          VT_userInteration_flag.load());
                acknowledgeStop();
                return kStoppedInAudioPass;
            }
            cumilativeTime = static_cast<float>(total_time_elapsed_for_audio + done());
            printf_wy("AudioDurDone %d, trackPrimary_audioProperties->track_AudioTotalDur %d",
                      static_cast<uint32_t>(done()), track_ != nullptr ? track_->track_AudioTotalDur : 0);
            if (done() >= targetMilliseconds) return kSuccess;
            if (frameMilliseconds() == 0) return kBadArgument;
            if (!fillTrack()) return kNoUsableStream;
            if (const uint32_t result = writeFrame(); result != kSuccess) return result;
        }
    }

    /// Has a frame of the track waiting, or lets go of the track. @return false when it could not be decoded at all.
    bool fillTrack() {
        while (track_ != nullptr && track_->sourceKind != kSilentSource &&
               track_->track_OutBufSize < track_frame_size) {
            const uint32_t result = VT_process_audio(track_->resample, static_cast<uint8_t>(track_->sourceKind),
                                                     codec(), kPrimaryTrack, track_frame_size, track_);
            if (result == kSuccess) continue;
            printf_wy("In Primary decoding deint");
            VT_Dinit_AudioMix_New(kPrimaryTrack, track_frame_size, std::exchange(track_, nullptr));
            return result == kAudioTrackEnded || frames_ > 0;
        }
        return true;
    }

    uint32_t writeFrame() {
        std::fill_n(adecframe_.data(), track_frame_size, 0);
        VT_ApplyAudioMix_new(adecframe_.data(), codec(), track_frame_size, track_, nullptr, nullptr);
        ++frames_;

        uint32_t size = 0;
        uint32_t result = VT_Encode_Audio_Frame(adecframe_.data(), encoded_.data(), &size);
        if (result != kSuccess) {
            printf_wy("===== Failed VT_Encode_Audio_Frame :%s \t %d ====\n", __FILE__, __LINE__);
            return result;
        }
        result = VT_Write_Audio_Frame_RE(encoded_.data(), size, static_cast<uint32_t>(frameMilliseconds()), writer_);
        if (result != kSuccess) printf_wy("===== Failed VT_Write_Audio_Frame_RE :%s \t %d ====\n", __FILE__, __LINE__);
        return result;
    }

    static uint8_t codec() { return static_cast<uint8_t>(VtOutFileProperties.acodec_type); }

    sAudioTrackProperties* track_;
    writer_info* writer_;
    HeapArray<int16_t> adecframe_ = HeapArray<int16_t>::uninitialized(kFrameBufferSamples);
    HeapArray<char> encoded_ = HeapArray<char>::uninitialized(kEncodedAudioFrameBytes);
    uint32_t frames_ = 0;  // counted, because a sum of their lengths drifts
};

}  // namespace

uint32_t writeSilenceUntil(uint32_t time, writer_info* writer) {
    const double gap = static_cast<double>(time) - transcoded_audio_time - frameMilliseconds() / 2;
    return gap > 0 ? AudioPass(nullptr, writer).run(gap) : kSuccess;
}

}  // namespace nuvorel

using namespace nuvorel;

uint32_t VT_Start_Audio_Transcoding(sAudioSettings settings, sAudioSettings, sAudioSettings, sAudioSettings,
                                    uint32_t /*reserved*/, writer_info* writer, uint32_t targetTime) {
    sAudioTrackProperties* primary = trackPrimary_audioProperties;
    if (primary == nullptr) return kBadArgument;
    primary->track_VolumeLevel = settings.volumeLevel;
    primary->fadeMode = static_cast<uint8_t>(settings.fadeMode);
    printf_wy("trackPrimary_audioProperties: track_VolumeLevel %d\n", primary->track_VolumeLevel);
    return AudioPass(primary, writer).run(targetTime);
}

uint32_t VT_Write_Audio_Frame_RE(const char* data, uint32_t size, uint32_t /*duration*/, writer_info* writer) {
    if (data == nullptr || size == 0) return kBadArgument;
    const uint32_t duration = VtOutFileProperties.acodec_type == VT_AUDIO_AAC
                                  ? kAacFrameSamples
                                  : VtOutFileProperties.AudioTimeScale / (1000 / kAmrFrameMilliseconds);
    return write_audio_frame_RE(data, size, duration, writer) == 1 ? kSuccess : kWriteFailed;
}
