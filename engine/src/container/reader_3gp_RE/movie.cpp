/*
 * Opens a file into a Movie: it finds the boxes, reads the time scales, picks the video and audio
 * tracks it can use and sets each up for reading. A failing step stops those after it, and
 * openMovie then answers null, so callers never get a movie that is half open. A flag shared by
 * the whole process is cleared at the start and polled between the steps, which lets another
 * thread stop a long open; seeks poll it as well.
 */
#include "container/reader_3gp_RE/movie.h"

#include <atomic>

#include "container/failure.h"

namespace nuvorel::container {
namespace {

// Atomic because it may be raised on one thread while another is opening or seeking.
std::atomic<int32_t> rw_terminate_flag = 0;

struct Timing {
    uint32_t timeScale;
    uint32_t duration;
};

/// mvhd and mdhd begin alike. Their version 1 has wider fields, which we do not read.
std::optional<Timing> readTiming(InputFile& file, Box header) {
    // Offsets count from the start of the box: 8 bytes of header, then version and flags, two
    // 4-byte dates at 12 and 16, the time scale at 20 and the duration at 24. The version is the
    // top byte of the first word, and any but 0 is refused because the later offsets would shift.
    const auto versionAndFlags = header.word(file, 8);
    const auto timeScale = header.word(file, 20);
    const auto duration = header.word(file, 24);
    if (!versionAndFlags || *versionAndFlags >> 24 != 0 || !timeScale || !duration) return std::nullopt;
    return Timing{*timeScale, *duration};
}

bool find_mvhd_duration_timescale(Movie& movie, Box mvhd) {
    const auto timing = readTiming(movie.file, mvhd);
    if (!timing) return fail("reader_3gp_RE:mvhd not found\n");
    movie.timeScale = timing->timeScale;
    movie.duration = timing->duration;
    return true;
}

/// Leaves `track` empty when the file has none that we can use. @return false when memory is exhausted.
template <class KindOfTrack, class Identify>
bool identifyTrack(InputFile& file, const TrackBoxes& boxes, std::optional<KindOfTrack>& track, Identify identify) {
    // Created first so that the codec check can fill the format in place, then removed again
    // unless it is usable. An unsupported codec is no failure here, so the other track may still
    // carry the file.
    KindOfTrack& candidate = track.emplace();
    candidate.boxes = boxes;
    const Identification result = identify(file, boxes, candidate.format);
    if (result != Identification::kUsable) track.reset();
    return result != Identification::kNoMemory;
}

bool openTrack(InputFile& file, Track& track, Purpose purpose, const char* tag) {
    const auto timing = readTiming(file, track.boxes.mdhd);
    if (!timing) return fail("reader_3gp_RE:g_%s_mdhd_offset not found\n", tag);
    // Later conversions to milliseconds divide by the time scale, so 0 must not get past this
    // point.
    if (timing->timeScale == 0) return false;
    track.timeScale = timing->timeScale;
    track.milliseconds = toMilliseconds(timing->duration, timing->timeScale);
    return !isAborted() && track.frames.open(file, track.boxes, purpose) && !isAborted();
}

bool find_video_resolution(InputFile& file, VideoTrack& video) {
    constexpr uint32_t kPictureSizeOffset = 48;
    // One word holds both halves: 0x00B00090 is 176 wide and 144 high. An unreadable word counts
    // as 0, which fails the open.
    const uint32_t size = video.boxes.stsd.word(file, kPictureSizeOffset).value_or(0);
    video.width = static_cast<int16_t>(size >> 16);
    video.height = static_cast<int16_t>(size);
    return video.width != 0 && video.height != 0;
}

bool init_video_data(InputFile& file, VideoTrack& video, Purpose purpose) {
    // The order matters: the sync table walks the frames' runs and needs the duration in
    // milliseconds, and openTrack provides both.
    return openTrack(file, video, purpose, "vid") && find_video_resolution(file, video) &&
           video.syncTable.init_video_stss(file, video.boxes.tables[kStss], video.frames, video.milliseconds);
}

bool init_audio_data(InputFile& file, AudioTrack& audio, Purpose purpose) {
    // Estimates hand out no frames and go without the buffer. Whether it was allocated is what
    // read_audio_frame_RE_wrap later tests to decide on splitting.
    if (purpose == Purpose::kReading && audio.format.framesPerSample > 1 && !audio.speechFrames.allocate()) {
        return false;
    }
    return openTrack(file, audio, purpose, "aud") && audio.runIndex.init_audio_stts_index(audio.frames.runs());
}

bool openTracks(Movie& movie, const FileLayout& layout, Purpose purpose) {
    if (!identifyTrack(movie.file, layout.video, movie.video, find_video_codec_type) ||
        !identifyTrack(movie.file, layout.audio, movie.audio, find_audio_codec_type)) {
        return false;
    }
    if (!movie.video && !movie.audio) return fail("No valid codec present\n");
    // One usable track is enough, but a track that was identified and then does not open fails the
    // whole file.
    return (!movie.video || init_video_data(movie.file, *movie.video, purpose)) &&
           (!movie.audio || init_audio_data(movie.file, *movie.audio, purpose));
}

}  // namespace

bool isAborted() {
    return get_rw_terminate_flag() >= 1;
}

std::unique_ptr<Movie> openMovie(const char* path, Purpose purpose) {
    rw_reset_terminate_flag();
    Descriptor descriptor(rw_wrap_OpenFile(path, WY_FILE_READ));
    if (!descriptor) {
        WYS_rw_logs("reader_3gp_RE:File not opened\n");
        return nullptr;
    }
    const auto layout = search_atoms(descriptor.get());
    if (!layout || isAborted()) return nullptr;

    // The tracks are opened only once the movie has its final place on the heap, since they keep
    // pointing at its file. Moving the unique_ptr on return does not move the movie.
    std::unique_ptr<Movie> movie(new Movie(std::move(descriptor), layout->fileSize));
    const bool opened = movie && find_mvhd_duration_timescale(*movie, layout->mvhd) &&
                        openTracks(*movie, *layout, purpose) && !isAborted();
    return opened ? std::move(movie) : nullptr;
}

}  // namespace nuvorel::container

void rw_set_terminate_flag() {
    // Counts up rather than setting 1; isAborted takes any value from 1 on, so raising it twice is
    // harmless.
    ++nuvorel::container::rw_terminate_flag;
}

void rw_reset_terminate_flag() {
    nuvorel::container::rw_terminate_flag = 0;
}

int32_t get_rw_terminate_flag() {
    return nuvorel::container::rw_terminate_flag;
}
