/*
 * Hands the samples of an open movie to the caller one at a time, with video and audio each read
 * from its own track position. Both go through one helper that reads the current frame and
 * advances the track only after a complete read, so a failed call leaves the track on the same
 * frame. Video frames get zero bytes in front where the format needs them, and audio samples that
 * bundle several speech frames can be split and handed out singly.
 */
#include <algorithm>

#include "container/failure.h"
#include "container/reader_3gp_RE/reader.h"

using namespace nuvorel::container;

namespace {

/// All that the callers' buffers promise is to be large enough.
constexpr size_t kAnySize = SIZE_MAX;

RwResult report(RwResult result, const char* reason) {
    fail(reason);
    return result;
}

RwResult readFrame(InputFile& file, TrackReader& track, uint8_t* buffer, size_t capacity, RwFrameInfo& out) {
    if (track.atEnd()) return RW_NO_MORE_FRAMES;
    const Frame* frame = track.current();
    // A frame that does not fit is refused before a byte is written, and the track stays on it.
    if (frame == nullptr || frame->size > capacity) return RW_FAILURE;
    if (!file.read(frame->position, {buffer, frame->size})) {
        return report(RW_FAILURE, "Init reader not done properly\n");
    }
    out = {frame->size, frame->duration};
    track.advance();
    return RW_SUCCESS;
}

RwResult readAudioSample(reader_info* handle, void* buffer, size_t capacity, RwFrameInfo* out) {
    Movie* movie = movieOf(handle);
    if (movie == nullptr || buffer == nullptr || out == nullptr) {
        return report(RW_FAILURE, "Init reader not done properly\n");
    }
    if (!movie->audio) return report(RW_NO_AUDIO, "No Video Frames Present\n");
    const RwResult result = readFrame(movie->file, movie->audio->frames, static_cast<uint8_t*>(buffer), capacity, *out);
    return result == RW_NO_MORE_FRAMES ? report(result, "No audio Frames Present\n") : result;
}

}  // namespace

uint32_t read_video_frame_RE(void* buffer, RwFrameInfo* frame, reader_info* handle) {
    Movie* movie = movieOf(handle);
    if (movie == nullptr || buffer == nullptr || frame == nullptr) return fail("Init reader not done properly\n");
    if (!movie->video) return report(RW_NO_VIDEO, "No Video Frames Present\n");

    // The sample is read behind a gap of this many bytes, which is zeroed only after success and
    // counted in the size. With a gap of 4, a sample of 996 bytes is reported as 1000, so the
    // buffer needs room for both.
    const uint32_t padding = Reader::of(handle).missingPrefixBytes;
    auto* bytes = static_cast<uint8_t*>(buffer);
    const RwResult result = readFrame(movie->file, movie->video->frames, bytes + padding, kAnySize, *frame);
    if (result == RW_NO_MORE_FRAMES) return report(result, "No Video Frames Present\n");
    if (result == RW_SUCCESS) {
        std::fill_n(bytes, padding, 0);
        frame->size += padding;
    }
    return result;
}

uint32_t read_audio_frame_RE(void* buffer, RwFrameInfo* frame, reader_info* handle) {
    return readAudioSample(handle, buffer, kAnySize, frame);
}

uint32_t read_audio_frame_RE_wrap(void* buffer, RwFrameInfo* frame, reader_info* handle) {
    AudioTrack* audio = audioOf(handle);
    // The split buffer is empty unless the file was opened for reading with more than one frame
    // per sample; whole samples then pass straight through. A missing track goes the same way, so
    // that the plain call picks the error code.
    if (audio == nullptr || audio->speechFrames.buffer().empty()) return read_audio_frame_RE(buffer, frame, handle);
    if (buffer == nullptr || frame == nullptr) return RW_FAILURE;

    SpeechFrames& frames = audio->speechFrames;
    if (frames.empty()) {
        // A new sample is read only once the last one is used up. Here the capacity is real, so a
        // sample larger than the split buffer fails.
        RwFrameInfo sample{};
        const RwResult result = readAudioSample(handle, frames.buffer().data(), frames.buffer().size(), &sample);
        if (result != RW_SUCCESS) return result;
        frames.split(sample, audio->format.codec, audio->format.framesPerSample);
    }
    *frame = frames.take(buffer);
    return RW_SUCCESS;
}
