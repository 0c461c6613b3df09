/*
 * Moves the tracks of an open movie to a time in milliseconds. Video goes first, to a sync point,
 * and audio then follows to the time the video really reached rather than the one asked for, so
 * that both resume together. Where the sync points are guesses, a reading seek goes on through the
 * frames until one proves to be an intra picture. Audio can also be placed on its own, by the
 * average length of its samples.
 */
#include "container/reader_3gp_RE/seeks.h"

#include <algorithm>

#include "container/failure.h"
#include "container/reader_3gp_RE/reader.h"
#include "container/video_samples.h"

namespace nuvorel::container {
namespace {

/// Passes the frames in front of the next intra picture. @return their duration; nothing when none follows.
std::optional<uint32_t> skipToIntraPicture(InputFile& file, VideoTrack& video) {
    // A track without stss says that every sample is a sync sample, and of H.264 we believe it.
    if (video.format.codec == RW_CODEC_H264) return 0;

    uint8_t storage[512];  // enough to see past the headers in front of a picture
    // The track advances only past frames that are not intra pictures, so on success it stands on
    // the one found and the next read returns it. A failed read and the end of the track both give
    // nothing, which fails the seek.
    for (uint32_t skipped = 0; const Frame* frame = video.frames.current(); video.frames.advance()) {
        const auto head = std::span(storage).first(std::min<size_t>(frame->size, sizeof storage));
        if (!file.read(frame->position, head)) break;
        if (isSyncSample(video.format.codec, head)) return skipped;
        skipped += frame->duration;
    }
    return std::nullopt;
}

std::optional<uint32_t> seekVideo(InputFile& file, VideoTrack& video, uint32_t time, bool previous, Purpose purpose) {
    // At a time scale of 90000, 1500 ms becomes 135000. A result too large for 32 bits is capped
    // instead of overflowing.
    const uint32_t target =
        saturate<uint32_t>(static_cast<float>(time) / 1000.0F * static_cast<float>(video.timeScale));
    const SyncTable::Point point = video.syncTable.choose(target, previous);
    // Points count samples from 1, while moveTo takes an index from 0.
    if (!video.frames.moveTo(point.sample - 1, point.run)) return std::nullopt;

    const uint32_t pointTime = toMilliseconds(point.time, video.timeScale);
    // Points from stss need no search. An estimate only wants the time, so it is spared from
    // reading picture data.
    if (!video.syncTable.isSynthesised() || purpose == Purpose::kEstimating) return pointTime;
    const auto skipped = skipToIntraPicture(file, video);
    return skipped ? std::optional(pointTime + toMilliseconds(*skipped, video.timeScale)) : std::nullopt;
}

/// @return how many samples have ended by `time`, in the track's time scale.
uint64_t wholeSamplesBefore(TableWindow& runs, uint32_t time) {
    uint64_t passed = 0;
    for (uint32_t run = 0; const TableWindow::Entry* entry = runs.at(run); ++run) {
        const auto [samples, duration] = *entry;
        // With runs of 10 samples lasting 100 and 5 lasting 200, time 1300 passes the first run
        // and leaves 300; one more sample has ended, which makes 11. The duration cannot be 0 in
        // this division, since the product is larger than time.
        if (uint64_t{samples} * duration > time) return passed + time / duration;
        passed += samples;
        // The product fits in 32 bits, because the test above has just shown that it is not larger
        // than time.
        time -= samples * duration;
    }
    return passed;
}

/// Goes to the last of the first `samples` frames, which a decoder needs in order to play the next one cleanly.
bool positionAudio(AudioTrack& audio, uint64_t samples) {
    // Capped at the end of the track; a count of 12 goes to index 11, and counts 0 and 1 both go
    // to index 0.
    const auto number = static_cast<uint32_t>(std::min<uint64_t>(samples, audio.frames.sampleCount()));
    const uint32_t index = std::max(number, 1U) - 1;
    // Frames left from the last split sample belong to the old position and would otherwise be
    // handed out before the new one.
    audio.speechFrames.clear();
    return audio.frames.moveTo(index, audio.runIndex.locate(index));
}

bool seekAudio(AudioTrack& audio, uint32_t time) {
    TableWindow& runs = audio.frames.runs();
    // Only the first run is refused for a duration of 0. Later ones take no time and are counted
    // as passed.
    if (const TableWindow::Entry* first = runs.at(0); first != nullptr && first->back() == 0) {
        return fail("reader_3gp_RE:get_frame_nums_for_time_estimate_RE aud_sample_delta fail  \n");
    }
    const uint32_t target = saturate<uint32_t>(static_cast<float>(time) * 0.001 * audio.timeScale);
    return positionAudio(audio, wholeSamplesBefore(runs, target));
}

}  // namespace

std::optional<uint32_t> seekMovie(Movie& movie, uint32_t time, bool previousSync, Purpose purpose) {
    if (isAborted()) return std::nullopt;
    const auto reached = movie.video ? seekVideo(movie.file, *movie.video, time, previousSync, purpose) : time;
    // Without video the requested time is used as it is. If the audio fails, the answer is empty
    // although the video track has already moved.
    return reached && (!movie.audio || seekAudio(*movie.audio, *reached)) ? reached : std::nullopt;
}

}  // namespace nuvorel::container

using namespace nuvorel::container;
using nuvorel::saturate;

uint32_t get_frame_nums_for_time_RE(uint32_t time, uint32_t* outTime, uint32_t previousSync, reader_info* handle) {
    if (outTime == nullptr) return 0;
    Movie* movie = movieOf(handle);
    const auto reached =
        movie != nullptr ? seekMovie(*movie, time, previousSync != 0, Purpose::kReading) : std::nullopt;
    *outTime = reached.value_or(0);
    // The return value tells a failure from a seek that really reached time 0, as both store 0.
    return reached.has_value();
}

uint32_t get_audio_frame_nums_for_time_RE(uint32_t time, reader_info* handle) {
    AudioTrack* audio = audioOf(handle);
    if (isAborted() || audio == nullptr) return 0;
    const uint32_t samples = audio->frames.sampleCount();
    // Either value being 0 would leave no usable frame length to divide by, so the track goes to
    // its first sample.
    if (samples == 0 || audio->milliseconds == 0) return positionAudio(*audio, 1);
    const float frameLength = static_cast<float>(audio->milliseconds) / static_cast<float>(samples);
    // Uses the average length instead of the stts runs: 500 samples in 10000 ms are 20 ms each, so
    // time 1000 gives 50 samples and index 49.
    return positionAudio(*audio, saturate<uint32_t>(static_cast<float>(time) / frameLength));
}

uint32_t reset_video_frame_index_RE(reader_info* handle) {
    VideoTrack* video = videoOf(handle);
    return video != nullptr ? video->frames.rewind() : fail("reader_3gp_RE: Video not present\n");
}

uint32_t reset_audio_frame_index_RE(reader_info* handle) {
    AudioTrack* audio = audioOf(handle);
    // Goes through positionAudio rather than a plain rewind, so that leftover speech frames are
    // dropped too.
    return audio != nullptr ? positionAudio(*audio, 0) : fail("reader_3gp_RE: Video not present\n");
}
