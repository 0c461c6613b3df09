/*
 * Adds samples to an open file, in one step or in two. A one-step call appends the bytes, places
 * them in a chunk and lists the sample, while the two-step calls list samples and write chunks of
 * bytes separately. Each adding call runs its work as a lambda inside one shared routine that
 * takes the lock and makes the checks first. A refused call leaves tables and data as they were;
 * work that fails midway sets writeFailed on the writer.
 */
#include <algorithm>

#include "container/failure.h"
#include "container/video_samples.h"
#include "container/writer_3gp_RE/writer.h"

using namespace nuvorel::container;

namespace {

/// More than all of moov but its table entries and the video configuration that the caller gave.
constexpr uint64_t kMoovAllowance = 2048;

/// What one call adds. The two-phase calls list a sample and write its bytes separately, in either order.
struct Growth {
    // A 900-byte frame counts as {900, 900} when written whole, {900, 0} when only listed and {0,
    // 900} when only its bytes are written.
    uint32_t listedBytes;
    uint32_t writtenBytes;
};

// Projects the end of the data after this call and adds an upper estimate of moov, so that room
// for the tables is still left behind it. The sums are 64-bit, since 32-bit ones could wrap and
// pass the test.
bool staysWithinSizeLimit(Writer& writer, Growth growth) {
    uint64_t listedEnd = uint64_t{kMdatPosition} + kBoxHeaderBytes + growth.listedBytes;
    uint64_t moovBytes = kMoovAllowance + writer.streams.vol.size() + writer.streams.mp4v_stsd.size();
    for (const TrackTables* track : writer.tracks()) {
        if (track == nullptr) continue;
        listedEnd += track->sampleBytes();
        moovBytes += track->entryBytesWithNextSample();
    }
    const uint64_t writtenEnd = uint64_t{writer.file.size()} + growth.writtenBytes;
    // Listing may run ahead of writing or behind it, so the larger end counts: with samples listed
    // up to 5000 and bytes written up to 3000, the 2000 still due are already reserved.
    return std::max(listedEnd, writtenEnd) + moovBytes <= OutputFile::kLargestSize;
}

RwResult missingTrack(TrackKind kind) {
    if (kind == TrackKind::kVideo) {
        WYS_rw_logs("No Video Frames Writing as video is disabled\n");
        return RW_NO_VIDEO;
    }
    WYS_rw_logs("No Audio Frames Writing, as audio is disabled\n");
    return RW_NO_AUDIO;
}

/// The lock and the checks of every sample call, around `write(writer, track)`.
template <class Write>
uint32_t sampleCall(writer_info* handle, TrackKind kind, Growth growth, Write write) {
    if (handle == nullptr) return RW_FAILURE;
    Writer& writer = Writer::of(handle);
    const WriterLock lock(writer);
    if (!lock || !writer.initDone) return fail("Init Writer not done Properly\n");
    TrackTables* track = writer.track(kind);
    if (track == nullptr) return missingTrack(kind);
    // Needs both counts to be 0, since a two-step call leaves one of them 0 by design.
    if (growth.listedBytes == 0 && growth.writtenBytes == 0) return fail("Improper size of %s frame\n", track->name());
    if (!staysWithinSizeLimit(writer, growth)) return RW_FAILURE;

    if (write(writer, *track)) return RW_SUCCESS;
    // The work may have stopped halfway, with bytes appended but not listed, or a chunk listed
    // without its bytes.
    writer.writeFailed = true;
    return RW_FAILURE;
}

/// Null data counts as none, which every call refuses.
std::span<const uint8_t> bytesOf(const void* data, uint32_t size) {
    return {static_cast<const uint8_t*>(data), data != nullptr ? size : 0};
}

uint32_t writeFrame(writer_info* handle, TrackKind kind, std::span<const uint8_t> frame, uint32_t duration) {
    const auto size = static_cast<uint32_t>(frame.size());
    return sampleCall(handle, kind, {size, size}, [&](Writer& writer, TrackTables& track) {
        if (!track.isVideo() && writer.properties.audioCodec == RW_CODEC_QCELP) writer.streams.qcelpRates.note(frame);
        const bool sync = track.isVideo() && isSyncSample(writer.properties.videoCodec, frame);
        // Taken before the append moves the end of the file; from here to the new end lies the
        // sample that placeSample() gets.
        const uint32_t start = writer.file.size();
        if (!writer.file.append(frame)) {
            return fail("writer_3gp: %s Writing failed\n", track.isVideo() ? "frame" : "aud frame");
        }
        return track.placeSample(start, writer.file.size()) && track.addSample(size, duration, sync);
    });
}

// Fills stts, stsz and stss only. The chunk entries come from writeMedia(), whose chunks have to
// cover these samples in the same order.
uint32_t writeMeta(writer_info* handle, TrackKind kind, uint32_t size, uint32_t duration, bool sync) {
    return sampleCall(handle, kind, {size, 0},
                      [&](Writer&, TrackTables& track) { return track.addSample(size, duration, sync); });
}

uint32_t writeMedia(writer_info* handle, TrackKind kind, std::span<const uint8_t> chunk, uint32_t samples) {
    return sampleCall(handle, kind, {0, static_cast<uint32_t>(chunk.size())}, [&](Writer& writer, TrackTables& track) {
        // The chunk starts at the present end of the file, so its position has to be noted before
        // the append.
        if (!track.addChunk(writer.file.size(), samples)) return false;
        return writer.file.append(chunk) || fail("writer_3gp: %s frame Writing failed\n", track.tag());
    });
}

// Takes no lock, as the count is atomic. A null handle or a missing track reads as 0.
uint32_t sampleCount(writer_info* handle, TrackKind kind, const char* caller) {
    const TrackTables* track = handle != nullptr ? Writer::of(handle).track(kind) : nullptr;
    const uint32_t count = track != nullptr ? track->sampleCount() : 0;
    WYS_rw_logs(" \n %s returns %d ", caller, count);
    return count;
}

}  // namespace

uint32_t write_video_frame_RE(const void* data, uint32_t size, uint32_t duration, writer_info* writer) {
    return writeFrame(writer, TrackKind::kVideo, bytesOf(data, size), duration);
}

uint32_t write_audio_frame_RE(const void* data, uint32_t size, uint32_t duration, writer_info* writer) {
    if (writer == nullptr) return fail("write_audio_frame_RE invalid handle \n");
    return writeFrame(writer, TrackKind::kAudio, bytesOf(data, size), duration);
}

uint32_t write_video_meta_frame_RE(uint32_t size, uint32_t duration, uint32_t isSync, writer_info* writer) {
    // Only exactly 1 marks a sync sample; another non-zero value does not.
    return writeMeta(writer, TrackKind::kVideo, size, duration, isSync == 1);
}

uint32_t write_audio_meta_frame_RE(uint32_t size, uint32_t duration, writer_info* writer) {
    return writeMeta(writer, TrackKind::kAudio, size, duration, false);
}

uint32_t write_video_media_frame_RE(const void* data, uint32_t length, uint32_t samplesInChunk, writer_info* writer) {
    return writeMedia(writer, TrackKind::kVideo, bytesOf(data, length), samplesInChunk);
}

uint32_t write_audio_media_frame_RE(const void* data, uint32_t length, uint32_t samplesInChunk, writer_info* writer) {
    return writeMedia(writer, TrackKind::kAudio, bytesOf(data, length), samplesInChunk);
}

// Each frame takes the lock by itself, so calls from another thread may fall between them, and
// frames written before a failure stay in the file. A count of 0 or less writes none and succeeds
// if there is an audio track.
uint32_t write_mute_audio_frames_RE(int32_t count, uint32_t timeScale, writer_info* writer) {
    constexpr uint8_t kNoDataFrame = 0x7C;
    constexpr uint32_t kFrameSamples = 160;
    constexpr uint32_t kSamplingRate = 8000;
    if (writer == nullptr) return RW_FAILURE;
    if (!Writer::of(writer).audio) return missingTrack(TrackKind::kAudio);
    for (int32_t frame = 0; frame < count; ++frame) {
        // A frame lasts a fiftieth of a second: a time scale of 8000 gives 160, and 1000 gives 20.
        // The division drops fractions, so 11025 gives 220.
        if (write_audio_frame_RE(&kNoDataFrame, 1, timeScale * kFrameSamples / kSamplingRate, writer) != RW_SUCCESS) {
            return fail("writer_3gp: write_audio_frame in write_mute_audio_frames failed\n");
        }
    }
    return RW_SUCCESS;
}

uint32_t getNoFramesWrtVid_RE(writer_info* writer) {
    return sampleCount(writer, TrackKind::kVideo, "getNoFramesWrtVid");
}

uint32_t getNoFramesWrtAud_RE(writer_info* writer) {
    return sampleCount(writer, TrackKind::kAudio, "getNoFramesWrtAud");
}
