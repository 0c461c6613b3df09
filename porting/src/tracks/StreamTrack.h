#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "nuvorel/platform/media/MediaSource.h"
#include "tracks/MediaFile.h"
#include "tracks/TrackBase.h"

namespace nuvorel {

/// What the video and the audio track have in common: one stream of a file, its platform decoder, and the decoded
/// buffer that is lent to the caller.
class StreamTrack : public TrackBase {
public:
    uint32_t releaseDecodedBuffer(void* frame) override;

protected:
    using ReadOptions = android::MediaSource::ReadOptions;

    /// The outcome of one read. It tests true, and has a buffer, only after a success.
    struct Sample {
        android::status_t status;
        android::MediaBufferPtr buffer;

        explicit operator bool() const { return buffer != nullptr; }
        int64_t microseconds() const { return buffer->meta_data()->int64Or(android::kKeyTime, 0); }
    };

    struct ChosenStream {
        android::sp<android::MetaData> format;
        android::sp<android::MediaSource> source;
    };

    /// `patience` is how long deInit waits for a frame that is still lent.
    StreamTrack(const char* className, StreamKind kind, std::chrono::milliseconds patience)
        : TrackBase(className), kind_(kind), patience_(patience) {}

    static ReadOptions seekTo(uint32_t time, ReadOptions::SeekMode mode);
    static Sample read(android::MediaSource& source, const ReadOptions& options = {});

    MediaFile mediaFile(const char* method) const { return MediaFile({kind_, className_, method}); }

    /// Finds the first stream of the track's kind, which must be one that the engine plays.
    /// @return what MediaFile::open does; also kNoUsableStream.
    uint32_t chooseStream(const char* method, const char* path, krFileType* type, ChosenStream& chosen) const;

    /// Describes the first audio stream of an open file. @return false, with nothing written, when it has none.
    bool probeAudio(const MediaFile& file, KrAudioMediaInfo& info) const;

    /// Connects to the codec service and makes decoder_. @return kSuccess; kCodecNotCreated, with no connection held.
    uint32_t createDecoder(const android::sp<android::MediaSource>& source);

    /// Stops and drops decoder_ and gives the connection back, which closes the track.
    void closeDecoder();

    /// Hands a successful read to the caller.
    void lend(Sample sample, void** frame, uint32_t* time, uint32_t* size);

    /// Logs a read that brought no buffer. @return the result code for its status.
    uint32_t explainMissingBuffer(const char* method, android::status_t status) const;

    /// Gives the lent buffer, if any, back to the decoder.
    void takeBackLentBuffer();
    /// The same, after leaving another thread time to finish with it.
    void awaitLentBuffer();
    /// Stops tracking a buffer that the caller has kept past the next decode. It stays valid until the decoder goes.
    void abandonLentBuffer();

    android::sp<android::MediaSource> decoder_;

private:
    const StreamKind kind_;
    const std::chrono::milliseconds patience_;
    std::mutex bufferLock_;
    std::condition_variable bufferReturned_;
    android::MediaBufferPtr mMediaBuffer;  // behind decoder_, which must outlive it
};

}  // namespace nuvorel
