// Opening a file on a reader, and telling the caller what it holds.
#include <algorithm>

#include "container/failure.h"
#include "container/reader_3gp_RE/reader.h"
#include "container/video_samples.h"

using namespace nuvorel;
using namespace nuvorel::container;

namespace {

/// Takes the track's first box for its tkhd.
bool readRotation(InputFile& file, const TrackBoxes& boxes, uint32_t& degrees) {
    // Zeroed first, because a file that ends early fills only part of it and the missing words
    // must read as 0.
    uint8_t payload[100] = {};
    if (!file.readUpTo(boxes.trakPosition + 2 * kBoxHeaderBytes, payload)) return false;
    // Version 1 of tkhd has three fields of 8 bytes instead of 4, which moves the matrix from word
    // 10 (byte 40) to word 13 (byte 52). The last word used ends at byte 72, well inside the
    // payload.
    const bool hasWideTimes = payload[0] == 1;
    const auto word = [&](size_t index) { return read_4_bytes_buf(payload + 4 * ((hasWideTimes ? 13 : 10) + index)); };
    // Words 0, 1, 3 and 4 are the part of the matrix that turns the picture; word 2 belongs to
    // another column. A matrix that matches no known rotation leaves the angle as it was.
    const std::array matrix{word(0), word(1), word(3), word(4)};
    for (const Rotation& rotation : kRotations) {
        if (rotation.matrix == matrix) degrees = rotation.degrees;
    }
    return true;
}

bool readH263Info(InputFile& file, const TrackBoxes& boxes, reader_properties& properties) {
    const auto read = [&](uint64_t position, std::span<uint8_t> bytes) { return file.read(position, bytes); };
    if (!readH263Fields(read, boxes.stsd.position, properties)) return false;
    // A track without a first chunk still succeeds, with the picture bytes left untouched. A chunk
    // that is shorter than the field at the end of the file fills only its beginning.
    const auto firstChunk = firstChunkPosition(file, boxes);
    return !firstChunk || file.readUpTo(*firstChunk, properties.firstH263Picture);
}

bool prepareVideo(Reader& reader, InputFile& file, VideoTrack& video, reader_properties& properties) {
    if (video.format.codec == RW_CODEC_H263 && !readH263Info(file, video.boxes, properties)) return false;
    reader.missingPrefixBytes = missingPrefixBytes(video.format);
    reader.vol.find(file, video);
    return readRotation(file, video.boxes, reader.rotation);
}

/// @return the box's size, also when it is too large to be copied.
uint32_t copyStsd(const HeapArray<uint8_t>& stsd, std::span<uint8_t> field) {
    // A size larger than the field tells the caller that nothing was copied; get_stsd_RE can still
    // lend the whole video box.
    if (stsd.size() <= field.size()) std::copy(stsd.begin(), stsd.end(), field.begin());
    return stsd.size();
}

void describeVideo(const VideoTrack* video, reader_properties& out) {
    out.videoCodec = RW_CODEC_NONE;
    // Cleared before the null check, so that properties used for an earlier file do not keep its
    // numbers when this one has no video.
    out.videoFrameCount = out.videoTimeScale = out.videoDuration = out.videoStsdSize = out.width = out.height = 0;
    if (video == nullptr) return;
    out.videoCodec = video->format.codec;
    out.videoFrameCount = video->frames.frameCount();
    out.videoTimeScale = video->timeScale;
    out.videoDuration = video->milliseconds;
    out.videoStsdSize = copyStsd(video->format.mp4v_stsd, out.videoStsd);
    out.width = static_cast<uint32_t>(video->width);
    out.height = static_cast<uint32_t>(video->height);
}

void describeAudio(const AudioTrack* audio, reader_properties& out) {
    out.audioCodec = RW_CODEC_NONE;
    out.audioFrameCount = out.audioTimeScale = out.audioDuration = out.audioStsdSize = out.framesPerSample = 0;
    if (audio == nullptr) return;
    out.audioCodec = audio->format.codec;
    out.audioFrameCount = audio->frames.frameCount();
    out.audioTimeScale = audio->timeScale;
    out.audioDuration = audio->milliseconds;
    out.audioStsdSize = copyStsd(audio->format.stsd, out.audioStsd);
    out.framesPerSample = audio->format.framesPerSample;
}

void describeVol(Reader& reader, const VideoTrack* video, reader_properties& out) {
    out.volLength = out.volPosition = 0;
    if (video == nullptr) return;
    const uint8_t* inEsds = reader.vol.inEsds().data();
    // The difference counts from the start of the stsd copy, so it has a meaning only because the
    // found bytes lie inside that same array. It stays 0 when there are none.
    if (inEsds != nullptr) out.volPosition = inEsds - video->format.mp4v_stsd.data();
    if (!read_video_vol_RE(out.vol, &out.volLength, &reader)) {
        WYS_rw_logs("read_video_vol returned false\n");
        return;
    }
    // The profile byte comes right after the start code, so the length must exceed the code and
    // not merely equal it.
    const bool namesProfile = out.volLength > kStartCodeBytes && compare_4_bytes(kSequenceCode, out.vol);
    out.profileAndLevel = namesProfile ? out.vol[kStartCodeBytes] : kRwUnknownProfile;
}

}  // namespace

reader_info* get_instance_reader() {
    return new Reader;
}

uint32_t delete_instance_reader(reader_info* handle) {
    if (handle == nullptr) return 0;
    // Deleted as a Reader, not as the reader_info the caller holds, so that the movie and its
    // tables go too.
    delete &Reader::of(handle);
    return 1;
}

uint32_t init_reader_RE(const char* path, reader_properties* properties, reader_info* handle) {
    if (handle == nullptr) return fail("Reader not instantiated. Please do a get instance\n");
    // Closing first lets one handle open file after file. It also means that a call with a null
    // path still closes the current file.
    dinit_reader_RE(handle);
    if (path == nullptr || properties == nullptr) return 0;

    Reader& reader = Reader::of(handle);
    reader.movie = openMovie(path, Purpose::kReading);
    // Must come after the movie is stored, since it looks through the handle. After a failed open
    // it is null, and the test below then stops at the missing movie.
    VideoTrack* video = videoOf(handle);
    if (!reader.movie || (video != nullptr && !prepareVideo(reader, reader.movie->file, *video, *properties))) {
        // Preparing the video can fail after the movie is already in place; the reset keeps the
        // handle from holding a file that was not fully set up.
        dinit_reader_RE(handle);
        return 0;
    }

    properties->movieDuration = reader.movie->duration;
    properties->movieTimeScale = reader.movie->timeScale;
    describeVideo(video, *properties);
    describeAudio(audioOf(handle), *properties);
    describeVol(reader, video, *properties);
    // Both pointers are known to be set here, so this returns 1, also for a file without audio.
    return get_audio_properties_RE(&properties->audio, handle);
}

uint32_t dinit_reader_RE(reader_info* handle) {
    if (handle == nullptr) return fail("reader_3gp_RE:  dinit_reader_RE Invalid handle \n\n");
    // Assigning a fresh Reader destroys the movie and puts the other fields back to their
    // defaults. Bytes lent from the movie's stsd must not be used after this.
    Reader::of(handle) = Reader();
    return 1;
}
