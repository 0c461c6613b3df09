// Opening and closing a track of the audio pass.
#include "export/trans_audio/track.h"

#include <array>
#include <cstring>
#include <utility>

#include "export/output.h"
#include "export/trans_audio/resampler.h"
#include "nuvorel/wys_util.h"
#include "services/heap.h"
#include "tracks/track_owner.h"

// Owns the primary track's record: createPrimaryTrack stores it here, and
// VT_Dinit_Audio_Transcoding takes it out and frees it.
sAudioTrackProperties* trackPrimary_audioProperties = nullptr;
uint32_t track_frame_size = 0;

namespace nuvorel {
namespace {

/// 1 for each track index whose track has been closed.
std::array<uint8_t, kPrimaryTrack + 1> pAddEffectAudio{};

// The member pointer lets allocateBuffers and freeBuffers walk the same table, so a buffer added
// there is both allocated and freed.
struct SampleBuffer {
    const char* name;
    int16_t* sAudioTrackProperties::*member;
    int32_t samples;
};

// Sizes count samples, not bytes. An upward conversion by 64 has a history of 17, so it takes 1024
// - 2 * 17 = 990 samples and gives about 63360, which fits the 65536 of an output buffer.
constexpr SampleBuffer kSampleBuffers[] = {
    {"DecodeBuffer_Mix", &sAudioTrackProperties::DecodeBuffer_Mix, 15000},
    // A stereo conversion arrives while almost a whole frame is waiting.
    {"ReDecBuffer_Mix", &sAudioTrackProperties::ReDecBuffer_Mix,
     2 * (kConverterOutputSamples + kMpegAudioFrameSamples)},
    {"track_inBuf1", &sAudioTrackProperties::track_inBuf1, kConverterInputSamples},
    {"track_outBuf1", &sAudioTrackProperties::track_outBuf1, kConverterOutputSamples},
    {"track_inBuf2", &sAudioTrackProperties::track_inBuf2, kConverterInputSamples},
    {"track_outBuf2", &sAudioTrackProperties::track_outBuf2, kConverterOutputSamples},
    {"track_effectBuf1", &sAudioTrackProperties::track_effectBuf1, 4608},
    {"track_effectBuf2", &sAudioTrackProperties::track_effectBuf2, 9216},
};

bool allocated(const void* buffer, const char* name) {
    if (buffer == nullptr) printf_wy("=========Failed to allocate  %s==== \n", name);
    return buffer != nullptr;
}

// Stops at the first failure and leaves what it has already allocated in the record, for
// VT_Dinit_AudioMix_New to free. Old pointers are overwritten, so the record must hold no buffers
// on entry.
bool allocateBuffers(const char* source, sAudioTrackProperties& track) {
    // The track keeps its own copy of the path because track_RepeatFile opens the file again from
    // it.
    track.track_filename = static_cast<char*>(wy_malloc(wy_strlen(source) + 1));
    if (!allocated(track.track_filename, "track_filename")) return false;
    printf_wy("trackInfo->track_filename is %s\n", wy_findFileName(wy_strcpy(track.track_filename, source)));

    for (const SampleBuffer& buffer : kSampleBuffers) {
        track.*buffer.member = static_cast<int16_t*>(wy_calloc(buffer.samples, sizeof(int16_t)));
        if (!allocated(track.*buffer.member, buffer.name)) return false;
    }
    return true;
}

// Each member is nulled as its buffer is freed, so closing the track again cannot free the old
// address twice.
void freeBuffers(sAudioTrackProperties& track) {
    wy_free(std::exchange(track.track_filename, nullptr));
    for (const SampleBuffer& buffer : kSampleBuffers) wy_free(std::exchange(track.*buffer.member, nullptr));
}

// The codec type starts out invalid, so a query that fills in nothing counts as a source without
// audio.
bool hasAudio(iKrTrack& decoder, const char* source) {
    KrMediaInfo info{};
    info.audio.codecType = KR_AUDIO_CODEC_INVALID;
    decoder.getMediaProperties(source, &info);
    return info.audio.codecType != KR_AUDIO_CODEC_INVALID;
}

// Silence takes the output's own rate and channels, so chooseConversion finds equal rates and
// starts no converter.
void describeSilence(sAudioTrackProperties& track) {
    printf_wy("In case of image case");
    track.sourceKind = kSilentSource;
    track.pcmFormat = KR_PCM_16_BIT;
    track.track_samplingfreq = VtOutFileProperties.sampling_frequency;
    track.track_noofchannel = VtOutFileProperties.channel_cnt;
    track.chunkDuration = kAacFrameSamples / static_cast<float>(track.track_samplingfreq) * 1000;
}

// The seek is tried only after a successful init, and a time of 0 needs none.
bool openAt(iKrTrack& decoder, const char* source, uint32_t time) {
    return decoder.init(source) == kSuccess && (time == 0 || decoder.setSeekMode(EXACT_FRAME, time) == kSuccess);
}

/// Reads as far as the seek time, because some decoders tell their true format only when they are first read.
/// @return false when the track ends before that time.
bool readUpToSeekTime(sAudioTrackProperties& track) {
    // The format is taken once before decoding, so the record is filled even if no change is ever
    // reported.
    readTrackFormat(track);
    LentFrame block(*track.audioTrack);
    while (true) {
        // With a seek time of 0, the first block that decodes already ends the loop.
        const uint32_t result = block.decode();
        if (result == kFormatChanged) {
            readTrackFormat(track);
        } else if (result != kSuccess || block.time() >= track.seek_time) {
            // Only the end of the stream gives false. Another decoding error gives true, just as
            // reaching the time does, so openSource still seeks back.
            return result != kEndOfStream;
        }
    }
}

// Seeks twice: reading ahead for the format moves the decoder on, and the second seek returns it
// to the seek time so that those blocks are not lost to the mix.
bool openSource(const char* source, sAudioTrackProperties& track) {
    iKrTrack& decoder = *track.audioTrack;
    if (!openAt(decoder, source, track.seek_time)) return false;

    // A track that has ended is left there: a seek past the end would bring its last block again.
    if (readUpToSeekTime(track) && decoder.setSeekMode(EXACT_FRAME, track.seek_time) != kSuccess) return false;

    printf_wy("track_samplingfreq = %d, track_noofchannel = %d, time_info.seek_time %d", track.track_samplingfreq,
              track.track_noofchannel, track.seek_time);
    printf_wy("isAudiotrack present %d", 1);
    return true;
}

}  // namespace

// An earlier record is closed first, since overwriting the pointer would lose its decoder and
// buffers. The new one is handed over as a raw pointer, and callers must check it for null.
sAudioTrackProperties* createPrimaryTrack() {
    if (trackPrimary_audioProperties != nullptr) VT_Dinit_Audio_Transcoding();
    trackPrimary_audioProperties = allocateZeroed<sAudioTrackProperties>().release();
    if (trackPrimary_audioProperties == nullptr) {
        printf_wy("vt_audio_decode_task : failed to allocate memory for primary audio properties");
    } else {
        vt_init_mixer_param(kPrimaryTrack, trackPrimary_audioProperties);
    }
    return trackPrimary_audioProperties;
}

// Changes neither the resample flag nor the converter, so chooseConversion has to run after it for
// a new rate to take effect.
void readTrackFormat(sAudioTrackProperties& track) {
    printf_wy("Audio Decoder info is changed, so get the new info");
    KrAudioMediaInfo info{};
    track.audioTrack->getAudioInfo(&info);
    printf_wy("Audio Decoder info is changed, new samplingFreq %d", info.samplingFreq);
    printf_wy("Audio Decoder info is changed, new track_noofchannel %d", info.channelCount);
    track.track_samplingfreq = info.samplingFreq;
    track.track_noofchannel = info.channelCount;
    track.pcmFormat = info.pcmFormat;
}

// Equal rates succeed without touching the converter. Otherwise the converter starts from silence
// on every call and drops the input it was holding. For 44100 to 48000 the factor is about 1.088,
// with 17 samples of history and 990 per conversion.
bool chooseConversion(uint32_t trackIndex, sAudioTrackProperties& track) {
    const VT_out_file_properties& output = VtOutFileProperties;
    track.resample = track.track_samplingfreq != output.sampling_frequency;
    return track.resample == 0 || Init_Resampler_Audio(track.track_samplingfreq, output.sampling_frequency,
                                                       output.channel_cnt, trackIndex, 0, &track);
}

// The buffer belongs to the decoder, so this must run while audioTrack still exists. The sizes are
// cleared even when nothing is held, so no stale remainder is read.
void releaseHeldBuffer(sAudioTrackProperties& track) {
    if (track.heldBuffer != nullptr) track.audioTrack->releaseDecodedBuffer(std::exchange(track.heldBuffer, nullptr));
    track.decodedAudioBufferSize = track.decodedAudioBufferOffset = track.decodedAudioBufferRemaining = 0;
}

// The held buffer goes back before deInit, while its decoder is still set up. The duration done
// returns to 0 only once the file is open again; after a failure it keeps its value.
uint32_t track_RepeatFile(uint32_t /*sourceKind*/, uint32_t /*trackIndex*/, uint32_t /*frameSize*/,
                          sAudioTrackProperties* track) {
    releaseHeldBuffer(*track);
    track->audioTrack->deInit();
    if (!openAt(*track->audioTrack, track->track_filename, track->startTime)) return kCodecNotCreated;
    printf_wy("track_RepeatFile success");
    track->track_AudioDurationDone = 0;
    return kSuccess;
}

}  // namespace nuvorel

using namespace nuvorel;

// The times go into the record first, because openSource and startCountingLosses work from them. A
// failed return leaves the decoder and any buffers in the record, and the caller has to pass it to
// VT_Dinit_AudioMix_New to release them.
uint32_t VT_Init_AudioMix_New(const char* source, uint32_t startTime, uint32_t endTime, uint32_t repeatFrom,
                              uint32_t repeatTo, uint32_t seekTime, uint32_t trackIndex, uint32_t* frameSize,
                              sAudioTrackProperties* track) {
    track->startTime = startTime;
    track->seek_time = seekTime;
    // The subtraction is unsigned, so endTime must not lie before startTime.
    track->track_AudioTotalDur = endTime - startTime;
    track->repeatRemainingTime = repeatTo - repeatFrom;
    startCountingLosses(trackIndex, *track);

    track->audioTrack = iKrTrack::getAudioTrackObject();
    if (track->audioTrack == nullptr || source == nullptr) return kCodecNotCreated;
    // A source without audio is no error: it becomes a silent track.
    if (!hasAudio(*track->audioTrack, source)) {
        describeSilence(*track);
    } else if (!openSource(source, *track)) {
        return kCodecNotCreated;
    }
    if (!allocateBuffers(source, *track)) return kOutOfMemory;
    // Must follow allocateBuffers, because starting the converter writes its silent history into
    // track_inBuf1 and track_inBuf2.
    if (!chooseConversion(trackIndex, *track)) return kCodecNotCreated;

    *frameSize = track->track_frame_size = outputAudioFrameSamples();
    // Set last, so that closing can tell a complete set-up from one that failed half-way.
    track->mixInitialised = 1;
    printf_wy("Input Sampling Frequency is %d\n", track->track_samplingfreq);
    printf_wy("Output Sampling Frequency is %d\n", VtOutFileProperties.sampling_frequency);
    printf_wy("Init Audio Mixing done for track %d, trackInfo->track_frame_size = %d\n", trackIndex, *frameSize);
    return kSuccess;
}

// Handles three states: nothing opened, a set-up that stopped half-way, and a complete one. A null
// audioTrack marks the first, which also makes a second close do nothing.
uint32_t VT_Dinit_AudioMix_New(uint32_t trackIndex, uint32_t /*frameSize*/, sAudioTrackProperties* track) {
    printf_wy("Calling Dinit Audio Mix New index %d\n", trackIndex);
    if (track->audioTrack == nullptr) return kSuccess;
    // Comes before the decoder is closed, because the buffer is handed back through it.
    releaseHeldBuffer(*track);
    TrackCloser()(std::exchange(track->audioTrack, nullptr));
    freeBuffers(*track);  // a set-up that failed half-way has some too
    if (track->mixInitialised == 0) {
        printf_wy("track_init_aud_mix_done \n");
        return kSuccess;
    }

    printf_wy("Additional Audio 3GP file close0\n");
    printf_wy("Additional Audio All Decoder Dinit\n");
    track->sourceKind = track->track_noofchannel = track->leftoverPass = track->track_OutBufSize = 0;
    track->track_AudioTotalDur = track->track_AudioDurationDone = track->startTime = track->fadeCounter = 0;
    track->chunkDuration = 0;
    track->fadeOutZone = track->mixInitialised = track->trackEnded = 0;
    track->convertedOwed = 0;
    // These two start at 1, as in vt_init_mixer_param; the fields above go back to 0.
    track->fadeInZone = 1;
    track->decodeNeeded = 1;
    // The primary track has the last valid entry; a larger index is ignored.
    if (trackIndex < pAddEffectAudio.size()) pAddEffectAudio[trackIndex] = 1;
    printf_wy("Dinit Audio Mix Done\n");
    return kSuccess;
}

uint32_t VT_Dinit_Audio_Transcoding(uint32_t, uint32_t) {
    printf_wy("Dinit Audio Transcoder\n");
    // The global is null before closing begins, and the record itself is freed when this block
    // ends, after its contents have been released. Without a record the call just succeeds.
    if (const HeapPtr<sAudioTrackProperties> primary{std::exchange(trackPrimary_audioProperties, nullptr)}) {
        VT_Dinit_AudioMix_New(kPrimaryTrack, track_frame_size, primary.get());
    }
    return kSuccess;
}
