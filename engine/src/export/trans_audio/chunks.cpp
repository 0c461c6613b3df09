// From the decoder's buffers of any size to chunks, and from those to samples in the output's layout and rate.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "export/output.h"
#include "export/trans_audio/resampler.h"
#include "export/trans_audio/track.h"
#include "nuvorel/iKrTrack.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel;

namespace {

/// With this much input held, the converter runs without a new chunk.
constexpr uint32_t kLeftoverFrames = 1152;
constexpr uint32_t kFadeZoneMilliseconds = 2000;

static_assert(kLeftoverFrames >= kConversionSpan && kLeftoverFrames + kChunkSamples <= kConverterInputSamples);

uint32_t chunkFrames(const sAudioTrackProperties& track) {
    return track.track_noofchannel == 2 ? kChunkSamples / 2 : kChunkSamples;
}

void markFadeZones(sAudioTrackProperties& track) {
    const uint64_t done = track.track_AudioDurationDone;
    printf_wy("1 audio duration done is %d\n", track.track_AudioDurationDone);
    track.fadeOutZone = done + kFadeZoneMilliseconds >= track.track_AudioTotalDur;
    track.fadeInZone = done < uint64_t{track.seek_time} + kFadeZoneMilliseconds;
}

/// Takes up to `wanted` samples from the held buffer, and hands it back once it is used up. @return how many.
uint32_t takeHeldSamples(sAudioTrackProperties& track, int16_t* out, uint32_t wanted) {
    const uint32_t count = std::min(wanted, track.decodedAudioBufferRemaining);
    const auto* bytes = static_cast<const uint8_t*>(track.heldBuffer);
    if (track.pcmFormat == KR_PCM_16_BIT) {
        wy_memcpy(out, bytes + track.decodedAudioBufferOffset * sizeof(int16_t),
                  static_cast<int32_t>(count * sizeof(int16_t)));
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = static_cast<int16_t>(bytes[track.decodedAudioBufferOffset + i] << 4);
        }
    }
    track.decodedAudioBufferOffset += count;
    track.decodedAudioBufferRemaining -= count;
    if (track.decodedAudioBufferRemaining == 0) releaseHeldBuffer(track);
    return count;
}

/// Where a track's sound was lost, to samples that could not be read or decoded. The track goes on after them, with
/// the next block stamped where it lies, and silence stands in for what lies between.
struct Losses {
    double windowStart = 0;  ///< In the source, in milliseconds, as the next two.
    double windowEnd = 0;
    double heardUpTo = 0;  ///< Where the blocks given so far end.
    bool pending = false;  ///< The track reported a loss, and the block after it has not come yet.
    bool heardAny = false;
    double lost = 0;           ///< Of the window, in milliseconds.
    uint32_t silenceOwed = 0;  ///< Samples of all channels, to come before the held buffer.
};

std::array<Losses, kPrimaryTrack + 1> losses;

Losses& lossesOf(uint32_t trackIndex) {
    return losses[std::min(trackIndex, kPrimaryTrack)];
}

/// Counts what lies lost between where the sound was heard up to and `resumes`, within the window.
double lostBefore(Losses& loss, double resumes) {
    const double from = std::max(loss.heardUpTo, loss.windowStart);
    const double to = std::min(resumes, loss.windowEnd);
    const double lost = std::max(to - from, 0.0);
    loss.lost += lost;
    loss.pending = false;
    return lost;
}

/// Writes the silence owed for lost sound. @return how many samples.
uint32_t takeOwedSilence(Losses& loss, int16_t* out, uint32_t wanted) {
    const uint32_t count = std::min(wanted, loss.silenceOwed);
    std::fill_n(out, count, 0);
    loss.silenceOwed -= count;
    return count;
}

uint32_t decodeIntoHeldBuffer(sAudioTrackProperties& track, Losses& loss) {
    void* buffer = nullptr;
    uint32_t time = 0;
    uint32_t bytes = 0;
    const uint32_t result = track.audioTrack->decodeAFrame(&buffer, &time, &bytes);
    if (result != kSuccess || buffer == nullptr) return result;

    track.heldBuffer = buffer;
    track.decodedAudioBufferSize = track.pcmFormat == KR_PCM_16_BIT ? bytes / 2 : bytes;
    track.decodedAudioBufferOffset = 0;
    track.decodedAudioBufferRemaining = track.decodedAudioBufferSize;
    printf_wy("outbuff size is %d, trackInfo->decodedAudioBufferOffset %d, trackInfo->decodedAudioBufferSize %d", bytes,
              track.decodedAudioBufferOffset, track.decodedAudioBufferSize);

    const uint32_t channels = std::max(track.track_noofchannel, 1U);
    const double rate = std::max(track.track_samplingfreq, 1U);
    double begins = time;  // what the buffer brings, with the silence owed before it
    if (loss.pending) {
        const double from = std::max(loss.heardUpTo, loss.windowStart);
        const double lost = lostBefore(loss, time);
        if (lost > 0) begins = from;
        const auto frames = static_cast<uint32_t>(std::lround(lost * rate / 1000));
        loss.silenceOwed += frames * channels;
    }
    if (track.firstSampleTimed == 0) {
        track.firstSampleTime = static_cast<uint32_t>(std::lround(begins));
        track.firstSampleTimed = 1;
    }
    loss.heardAny = true;
    const uint32_t frames = track.decodedAudioBufferSize / channels;  // whole ones
    loss.heardUpTo = time + 1000.0 * frames / rate;
    return kSuccess;
}

/// Fills DecodeBuffer_Mix and counts its samples in `gathered`.
/// @return 1; 48 the track ended, and silence makes up the chunk behind what it gave; 24; 18 nothing of the track
/// could be decoded; the decoder's failure.
uint32_t gatherChunk(uint32_t trackIndex, sAudioTrackProperties& track, uint32_t& gathered) {
    // A track tells each stretch that it lost once. One that fails at every call has ended.
    constexpr uint32_t kMostFailuresInARow = 100;
    uint32_t failuresInARow = 0;
    Losses& loss = lossesOf(trackIndex);
    gathered = takeOwedSilence(loss, track.DecodeBuffer_Mix, kChunkSamples);
    gathered += takeHeldSamples(track, track.DecodeBuffer_Mix + gathered, kChunkSamples - gathered);
    while (gathered < kChunkSamples) {
        const uint32_t result = decodeIntoHeldBuffer(track, loss);
        if (result == kSuccess) {
            failuresInARow = 0;
            printf_wy("remaining samples is %d outBufSize %d", kChunkSamples - gathered, track.decodedAudioBufferSize);
            gathered += takeOwedSilence(loss, track.DecodeBuffer_Mix + gathered, kChunkSamples - gathered);
            gathered += takeHeldSamples(track, track.DecodeBuffer_Mix + gathered, kChunkSamples - gathered);
        } else if (result == kFormatChanged) {
            readTrackFormat(track);
            if (!chooseConversion(trackIndex, track)) return kCodecNotCreated;
            if (track.track_noofchannel == 2) gathered -= gathered % 2;  // or left and right change places for good
        } else if (result == kDecodeFailed && ++failuresInARow <= kMostFailuresInARow) {
            printf_wy("decodeAFrame retuned Error : %d", result);
            loss.pending = true;  // the track goes on after what it lost
        } else if (result == kEndOfStream || result == kDecodeFailed) {
            if (loss.pending && !loss.heardAny) return kDecodeFailed;
            if (loss.pending) lostBefore(loss, loss.windowEnd);
            std::fill(track.DecodeBuffer_Mix + gathered, track.DecodeBuffer_Mix + kChunkSamples, 0);
            return kEndOfStream;
        } else {
            printf_wy("decodeAFrame retuned Error : %d", result);
            return result;
        }
    }
    printf_wy("index %d outbuff size is %d, trackInfo->decodedAudioBufferRemaining %d", gathered,
              track.decodedAudioBufferSize, track.decodedAudioBufferRemaining);
    return kSuccess;
}

void countChunk(sAudioTrackProperties& track) {
    track.chunkDuration = static_cast<float>(chunkFrames(track)) / static_cast<float>(track.track_samplingfreq) * 1000;
    track.track_AudioDurationDone += static_cast<uint32_t>(track.chunkDuration);
    track.decodedDuration += static_cast<uint32_t>(track.chunkDuration);
    printf_wy("1 trackInfo->track_AudioDurationDone is  =  %d, trackInfo->track_AudioTotalDur = %d\n",
              track.track_AudioDurationDone, track.track_AudioTotalDur);
}

/// At the track's end. @return whether it starts over.
bool repeatTrack(uint32_t trackIndex, sAudioTrackProperties& track) {
    constexpr uint32_t kSlackMilliseconds = 4;
    printf_wy("Repeat audio remaining time is  =  %d\n", track.repeatRemainingTime);
    printf_wy("trackInfo->track_AudioDurationDone is  =  %d, trackInfo->track_AudioTotalDur = %d\n",
              track.track_AudioDurationDone, track.track_AudioTotalDur);

    const uint32_t round = track.track_AudioTotalDur - track.seek_time;
    if (track.repeatRemainingTime <= track.track_AudioTotalDur + kSlackMilliseconds ||
        track.repeatRemainingTime <= round) {
        printf_wy("no Repeat audio");
        return false;
    }
    track.repeatRemainingTime -= round;
    if (track.repeatRemainingTime < round) track.track_AudioTotalDur = track.repeatRemainingTime;
    if (track_RepeatFile(track.sourceKind, trackIndex, track.track_frame_size, &track) != kSuccess) return false;
    track.fadeInZone = track.fadeOutZone = 0;
    return true;
}

/// Appends frames to the waiting samples. Mono output takes `left` alone; both advance by `stride` for each frame.
void appendFrames(sAudioTrackProperties& track, const int16_t* left, const int16_t* right, uint32_t stride,
                  uint32_t frames) {
    const bool stereo = VtOutFileProperties.channel_cnt == 2;
    for (uint32_t k = 0; k < frames; ++k) {
        track.ReDecBuffer_Mix[track.track_OutBufSize++] = left[k * stride];
        if (stereo) track.ReDecBuffer_Mix[track.track_OutBufSize++] = right[k * stride];
    }
}

/// Appends the first `frames` frames of the chunk.
void appendChunk(sAudioTrackProperties& track, uint32_t frames) {
    const uint32_t stride = kChunkSamples / chunkFrames(track);
    appendFrames(track, track.DecodeBuffer_Mix, track.DecodeBuffer_Mix + stride - 1, stride, frames);
}

/// Converts the chunk, of `frames` frames, and appends what comes out. After the track's end only what is owed to it.
void appendConverted(uint32_t frames, uint32_t trackIndex, sAudioTrackProperties& track) {
    VT_Resample_Audio(frames, trackIndex, &track);
    uint32_t converted = track.convertedCount;
    if (track.trackEnded != 0) {
        converted = std::min(converted, track.convertedOwed);
        track.convertedOwed -= converted;
    }
    appendFrames(track, track.track_outBuf1, track.track_outBuf2, 1, converted);
    printf_wy("Coming Out From VT_process_audio trackInfo->track_OutBufSize %d, isMono %d\n", track.track_OutBufSize,
              VtOutFileProperties.channel_cnt == 1);
}

/// Converts held input only.
void convertLeftover(uint32_t trackIndex, sAudioTrackProperties& track) {
    track.leftoverPass = 1;
    track.track_inBufPos -= kLeftoverFrames;
    appendConverted(kLeftoverFrames, trackIndex, track);
}

/// Has the converter give out what it holds of an ended track, pushed by silence. @return 1; 45 once all is out.
uint32_t drainConverter(uint32_t trackIndex, sAudioTrackProperties& track) {
    if (track.resample == 0 || track.convertedOwed == 0) return kAudioTrackEnded;
    if (track.track_inBufPos >= kLeftoverFrames) {
        convertLeftover(trackIndex, track);
    } else {
        std::fill_n(track.DecodeBuffer_Mix, kChunkSamples, 0);
        appendConverted(chunkFrames(track), trackIndex, track);
    }
    return kSuccess;
}

}  // namespace

namespace nuvorel {

void startCountingLosses(uint32_t trackIndex, const sAudioTrackProperties& track) {
    Losses& loss = lossesOf(trackIndex);
    loss = {};
    loss.windowStart = loss.heardUpTo = track.seek_time;
    loss.windowEnd = static_cast<double>(track.seek_time) + track.track_AudioTotalDur;
}

uint32_t lostMilliseconds(uint32_t trackIndex) {
    return static_cast<uint32_t>(std::lround(lossesOf(trackIndex).lost));
}

}  // namespace nuvorel

using namespace nuvorel;

uint32_t VT_process_audio(uint32_t resample, uint8_t /*sourceKind*/, uint8_t /*outputCodec*/, uint32_t trackIndex,
                          uint32_t /*frameSize*/, sAudioTrackProperties* track) {
    if (track->mixInitialised == 0) return kAudioTrackEnded;
    // The buffer has room for one chunk behind less than a frame, however often this is called between two mixes.
    if (track->decodeNeeded == 0 || track->track_OutBufSize >= 2 * kMpegAudioFrameSamples) return kSuccess;
    if (track->trackEnded != 0) return drainConverter(trackIndex, *track);

    if (resample != 0 && track->track_inBufPos >= kLeftoverFrames) {
        convertLeftover(trackIndex, *track);
        return kSuccess;
    }

    markFadeZones(*track);
    uint32_t gathered = 0;
    const uint32_t result = gatherChunk(trackIndex, *track, gathered);
    if (result != kSuccess && result != kEndOfStream) return result;
    countChunk(*track);

    // The last chunk gives every sample that the track has; the silence behind them only pushes the converter on.
    const uint32_t frames = gathered / (kChunkSamples / chunkFrames(*track));
    const bool ended = result == kEndOfStream && !repeatTrack(trackIndex, *track);
    if (ended) {
        track->trackEnded = 1;
        track->convertedOwed = track->resample != 0 ? outputStillOwed(*track, frames) : 0;
    }
    if (track->resample != 0) {
        appendConverted(chunkFrames(*track), trackIndex, *track);
    } else {
        appendChunk(*track, ended ? frames : chunkFrames(*track));
    }
    return kSuccess;
}
