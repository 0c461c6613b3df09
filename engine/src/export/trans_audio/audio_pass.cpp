#include "export/trans_audio/audio_pass.h"

#include <algorithm>
#include <array>
#include <optional>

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

/// The AAC encoder gives out each frame's sound two frames later: its first two frames hold nothing of the input.
constexpr uint32_t kAacPrimingFrames = 2;

/// The AMR-NB encoder looks this many samples ahead, and its frames sound as late.
constexpr uint32_t kAmrLookAhead = 40;

/// Where the pass is, in milliseconds; for the debugger.
float cumilativeTime = 0;

uint32_t channels() {
    return VtOutFileProperties.channel_cnt;
}

/// @return the sample frames in one output frame; 0 when VtOutFileProperties describes no audio that can be mixed.
uint32_t frameLength() {
    const VT_out_file_properties& output = VtOutFileProperties;
    if (output.sampling_frequency == 0 || output.channel_cnt == 0 || output.channel_cnt > 2) return 0;
    return outputAudioFrameSamples() / output.channel_cnt;
}

double frameMilliseconds() {
    return frameLength() == 0 ? 0 : 1000.0 * frameLength() / VtOutFileProperties.sampling_frequency;
}

/// @return the sample frame at `milliseconds` on the output's time line.
uint64_t sampleAt(uint32_t milliseconds) {
    return (uint64_t{milliseconds} * VtOutFileProperties.sampling_frequency + 500) / 1000;
}

uint8_t codec() {
    return static_cast<uint8_t>(VtOutFileProperties.acodec_type);
}

/// Output frames one after another, and the frame that is being filled. Each is encoded once it is full.
class SoundStream {
public:
    /// A film's stream makes up for the encoder's delay, so that its sound is in step with the picture. A lone pass's
    /// stream writes the encoder's frames as they come.
    explicit SoundStream(bool compensatesDelay) : compensatesDelay_(compensatesDelay) {}

    /// @return the sample frames given to the stream so far.
    uint64_t position() const { return given_; }
    /// The room left in the unfinished frame, in samples of all channels.
    uint32_t room() const { return outputAudioFrameSamples() - filled_; }
    int16_t* unfilled() { return frame_.data() + filled_; }

    /// Takes the `samples` written to unfilled(), and encodes and writes the frame once it is full.
    /// @return 1; 19; 2 or 21.
    uint32_t add(uint32_t samples, char* encoded, writer_info* writer) {
        given_ += samples / channels();
        // The stream starts as late as the encoder's frames sound, which then come out in step.
        if (const uint32_t lead = leadingSamples() * channels(); dropped_ < lead) {
            const uint32_t dropped = std::min(lead - dropped_, samples);
            std::copy(unfilled() + dropped, unfilled() + samples, unfilled());
            dropped_ += dropped;
            samples -= dropped;
        }
        filled_ += samples;
        return filled_ < outputAudioFrameSamples() ? kSuccess : writeFrame(encoded, writer);
    }

    /// Has the encoder give out all that the stream was given, and ends its last frame with silence.
    uint32_t finish(char* encoded, writer_info* writer) {
        if (given_ == 0) return kSuccess;
        for (uint32_t owed = dropped_; owed > 0 || filled_ != 0;) {
            const uint32_t silent = owed > 0 ? std::min(owed, room()) : room();
            owed -= std::min(owed, silent);
            std::fill_n(unfilled(), silent, 0);
            if (const uint32_t result = add(silent, encoded, writer); result != kSuccess) return result;
        }
        for (uint32_t k = withheldFrames(); k > 0; --k) {
            std::fill_n(frame_.data(), outputAudioFrameSamples(), 0);
            if (const uint32_t result = add(outputAudioFrameSamples(), encoded, writer); result != kSuccess) {
                return result;
            }
        }
        return kSuccess;
    }

private:
    /// Those that the encoder gives out before the sound of its first input.
    uint32_t withheldFrames() const { return compensatesDelay_ && codec() == VT_AUDIO_AAC ? kAacPrimingFrames : 0; }
    /// Those of the input that the encoder's frames sound too late, and which it is not given.
    uint32_t leadingSamples() const { return compensatesDelay_ && codec() == VT_AUDIO_AMR_NB ? kAmrLookAhead : 0; }

    uint32_t writeFrame(char* encoded, writer_info* writer) {
        filled_ = 0;
        uint32_t size = 0;
        uint32_t result = VT_Encode_Audio_Frame(frame_.data(), encoded, &size);
        if (result != kSuccess) {
            printf_wy("===== Failed VT_Encode_Audio_Frame :%s \t %d ====\n", __FILE__, __LINE__);
            return result;
        }
        if (encodedFrames_++ < withheldFrames()) return kSuccess;
        result = VT_Write_Audio_Frame_RE(encoded, size, static_cast<uint32_t>(frameMilliseconds()), writer);
        if (result != kSuccess) printf_wy("===== Failed VT_Write_Audio_Frame_RE :%s \t %d ====\n", __FILE__, __LINE__);
        return result;
    }

    bool compensatesDelay_;
    std::array<int16_t, kFrameBufferSamples> frame_{};
    uint32_t filled_ = 0;   // samples of all channels
    uint32_t dropped_ = 0;  // the same
    uint64_t given_ = 0;    // sample frames
    uint64_t encodedFrames_ = 0;
};

/// The sound of the running export: its items' sound follows on in its frames, whose lengths are not theirs.
SoundStream filmSound(true);

/// Gives a stream the sound of one track, and silence where there is no track or no more of it.
class AudioPass {
public:
    AudioPass(sAudioTrackProperties* track, writer_info* writer, SoundStream& stream)
        : track_(track), writer_(writer), stream_(stream) {}

    /// Fills the stream up to sample frame `to` with the track that its item begins at `from`: its sound begins where
    /// the stamp of its first sample places it, with silence up to there when the stream has not reached it, and
    /// without the track's first samples when the stream has passed it. @return as VT_Start_Audio_Transcoding.
    uint32_t run(uint64_t from, uint64_t to) {
        if (!encoded_) return kOutOfMemory;
        track_frame_size = outputAudioFrameSamples();
        const auto reached = static_cast<int64_t>(stream_.position());
        int64_t begins = static_cast<int64_t>(from);
        if (reached < static_cast<int64_t>(to) && frameLength() != 0) {
            const std::optional<int64_t> lead = leadOfTrack();
            if (!lead) return kNoUsableStream;
            begins += *lead;
        }
        silence_ = static_cast<uint64_t>(std::max<int64_t>(begins - reached, 0));
        skipped_ = static_cast<uint64_t>(std::max<int64_t>(reached - begins, 0));
        return writeFrames(to);
    }

    /// @return the milliseconds of sound that the pass added.
    double done() const { return 1000.0 * added_ / VtOutFileProperties.sampling_frequency; }

private:
    uint32_t writeFrames(uint64_t to) {
        while (true) {
            if (HandleExportEvents() == 0 || GetExportState() == WY_EXPORT_IDLE) {
                printf_wy("VT_Start_Audio_Trancoding : VT_userInteration_flag> WY_EXPORT_NONE = %d \n",
                          VT_userInteration_flag.load());
                acknowledgeStop();
                return kStoppedInAudioPass;
            }
            const uint64_t reached = stream_.position();
            cumilativeTime = static_cast<float>(total_time_elapsed_for_audio + done());
            printf_wy("AudioDurDone %d, trackPrimary_audioProperties->track_AudioTotalDur %d",
                      static_cast<uint32_t>(done()), track_ != nullptr ? track_->track_AudioTotalDur : 0);
            if (reached >= to) return kSuccess;
            if (frameLength() == 0) return kBadArgument;

            const auto frames = static_cast<uint32_t>(std::min<uint64_t>(stream_.room() / channels(), to - reached));
            const uint32_t silent = static_cast<uint32_t>(std::min<uint64_t>(silence_, frames));
            const uint32_t played = frames - silent;
            if (played > 0 && !fillTrack(played * channels())) return kNoUsableStream;
            playedAny_ = playedAny_ || played > 0;

            int16_t* samples = stream_.unfilled();
            std::fill_n(samples, frames * channels(), 0);
            // An ended track's last samples come with silence behind them.
            if (const uint32_t heard = track_ != nullptr ? std::min(played * channels(), track_->track_OutBufSize) : 0;
                heard > 0) {
                VT_ApplyAudioMix_new(samples + silent * channels(), codec(), heard, track_, nullptr, nullptr);
            }
            if (ended_ && track_ != nullptr && track_->track_OutBufSize == 0) closeTrack();
            silence_ -= silent;
            added_ += frames;
            if (const uint32_t result = stream_.add(frames * channels(), encoded_.data(), writer_);
                result != kSuccess) {
                return result;
            }
        }
    }

    /// Has `wanted` samples of the track waiting, or all that are left of it once it has ended.
    /// @return false when it could not be decoded at all.
    bool fillTrack(uint32_t wanted) {
        while (track_ != nullptr && track_->sourceKind != kSilentSource && !ended_) {
            dropSkipped();
            if (skipped_ == 0 && track_->track_OutBufSize >= wanted) return true;
            track_->decodeNeeded = 1;
            const uint32_t result = VT_process_audio(track_->resample, static_cast<uint8_t>(track_->sourceKind),
                                                     codec(), kPrimaryTrack, track_frame_size, track_);
            if (result == kSuccess) continue;
            printf_wy("In Primary decoding deint");
            ended_ = true;
            if (result != kAudioTrackEnded && !playedAny_) {
                closeTrack();
                return false;
            }
        }
        if (track_ != nullptr) dropSkipped();
        return true;
    }

    /// Decodes the track's first chunk, whose stamp tells where its sound begins: a decoder need not fill the time
    /// before a track's first sample, nor start exactly at a seek's goal.
    /// @return the sample frames from the track's seek time to its first sample, negative when that lies before; none
    /// when the track cannot be decoded at all.
    std::optional<int64_t> leadOfTrack() {
        if (!fillTrack(1)) return std::nullopt;
        if (track_ == nullptr || track_->firstSampleTimed == 0) return 0;
        return static_cast<int64_t>(sampleAt(track_->firstSampleTime)) -
               static_cast<int64_t>(sampleAt(track_->seek_time));
    }

    void closeTrack() { VT_Dinit_AudioMix_New(kPrimaryTrack, track_frame_size, std::exchange(track_, nullptr)); }

    /// Drops what of the waiting samples lies before the stream's place.
    void dropSkipped() {
        const auto dropped = static_cast<uint32_t>(std::min<uint64_t>(skipped_ * channels(), track_->track_OutBufSize));
        track_->track_OutBufSize -= dropped;
        std::copy_n(track_->ReDecBuffer_Mix + dropped, track_->track_OutBufSize, track_->ReDecBuffer_Mix);
        skipped_ -= dropped / channels();
    }

    sAudioTrackProperties* track_;
    writer_info* writer_;
    SoundStream& stream_;
    HeapArray<char> encoded_ = HeapArray<char>::uninitialized(kEncodedAudioFrameBytes);
    uint64_t silence_ = 0;  // sample frames, before the track's
    uint64_t skipped_ = 0;  // sample frames of the track, that are not played
    uint64_t added_ = 0;    // sample frames
    bool playedAny_ = false;
    bool ended_ = false;  // the track has given all that it has; what is waiting is still played
};

}  // namespace

void startFilmSound() {
    filmSound = SoundStream(true);
}

uint32_t writeFilmSound(sAudioTrackProperties* track, writer_info* writer, uint32_t from, uint32_t to) {
    AudioPass pass(track, writer, filmSound);
    const uint32_t result = pass.run(sampleAt(from), sampleAt(to));
    if (VtOutFileProperties.sampling_frequency != 0) {
        transcoded_audio_time =
            static_cast<uint32_t>(filmSound.position() * 1000 / VtOutFileProperties.sampling_frequency);
    }
    return result;
}

uint32_t finishFilmSound(writer_info* writer) {
    HeapArray<char> encoded = HeapArray<char>::uninitialized(kEncodedAudioFrameBytes);
    return encoded ? filmSound.finish(encoded.data(), writer) : kOutOfMemory;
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

    // Whole frames, until they reach the target; without a codec that can be mixed, none.
    const uint64_t length = frameLength();
    const uint64_t rate = VtOutFileProperties.sampling_frequency;
    const uint64_t end =
        length == 0 ? targetTime > 0 : (targetTime * rate + 1000 * length - 1) / (1000 * length) * length;
    SoundStream stream(false);
    AudioPass pass(primary, writer, stream);
    const uint32_t result = pass.run(0, end);
    addTranscodedAudio(pass.done());
    return result;
}

uint32_t VT_Write_Audio_Frame_RE(const char* data, uint32_t size, uint32_t /*duration*/, writer_info* writer) {
    if (data == nullptr || size == 0) return kBadArgument;
    const uint32_t duration = VtOutFileProperties.acodec_type == VT_AUDIO_AAC
                                  ? kAacFrameSamples
                                  : VtOutFileProperties.AudioTimeScale / (1000 / kAmrFrameMilliseconds);
    return write_audio_frame_RE(data, size, duration, writer) == 1 ? kSuccess : kWriteFailed;
}
