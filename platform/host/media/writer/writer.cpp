/*
 * Muxes coded tracks into one file, with a reader thread for each source. Sources are added first,
 * then started and stopped once, an order that state_ enforces. Under one mutex, a reader has its
 * track's packer turn each buffer into samples and then writes whatever waits on any track. The
 * header needs the tracks' configurations, so samples queue up until every track is configured or
 * has ended. The first failure stays in status_, which stop() returns after joining the readers.
 */
#include <pthread.h>

#include <list>
#include <mutex>
#include <thread>

#include "media/stream_types.h"
#include "media/writer/muxer.h"
#include "nuvorel/host/media.h"
#include "nuvorel/platform/storage.h"

namespace nuvorel::host {
namespace {

bool belongsInFile(const MediaBuffer& buffer) {
    return buffer.range_length() > 0 && buffer.meta_data()->int32Or(kKeyIsFiller, 0) == 0;
}

class Writer final : public MediaWriter {
public:
    explicit Writer(const char* path) : path_(platform::systemPath(path).c_str()) {}
    // Destroying a joinable std::thread ends the process, so the readers must be joined first.
    // Unless the writer is writing, stop() returns at once.
    ~Writer() override { stop(); }

    status_t addSource(const sp<MediaSource>& source) override;
    status_t start(MetaData* parameters) override;
    status_t stop() override;

private:
    enum class State { kNew, kWriting, kStopped };

    struct Track {
        sp<MediaSource> source;
        std::unique_ptr<Packer> packer;
        std::vector<Packet> samples{};  ///< Not yet written: they wait for the header.
        int stream = -1;
        bool ended = false;
        std::thread reader{};
    };

    void readSource(Track& track);
    void fail(status_t status);
    bool writeWhatIsReady();
    bool writeHeader();

    const std::string path_;
    bool needs3gpp_ = false;
    State state_ = State::kNew;
    std::atomic<bool> stopping_{false};

    std::mutex mutex_;  ///< Guards the rest while the readers run.
    std::list<Track> tracks_;
    Muxer muxer_;
    bool headerWritten_ = false;
    status_t status_ = OK;
};

status_t Writer::addSource(const sp<MediaSource>& source) {
    const sp<MetaData> format = source ? source->getFormat() : nullptr;
    if (state_ != State::kNew || !format) return UNKNOWN_ERROR;
    const AVCodecID codec = codecOf(*format);
    auto packer = avcodec_get_type(codec) == AVMEDIA_TYPE_VIDEO ? makeVideoPacker(codec, *format)
                                                                : makeAudioPacker(codec, *format);
    if (!packer) return ERROR_UNSUPPORTED;
    needs3gpp_ = needs3gpp_ || codec == AV_CODEC_ID_H263 || codec == AV_CODEC_ID_AMR_NB;
    tracks_.push_back({source, std::move(packer)});
    return OK;
}

status_t Writer::start(MetaData* parameters) {
    if (state_ != State::kNew || tracks_.empty()) return UNKNOWN_ERROR;
    if (!muxer_.open(path_, needs3gpp_, parameters)) return ERROR_IO;
    state_ = State::kWriting;
    for (Track& track : tracks_) {
        if (const status_t status = track.source->start(); status != OK) {
            // state_ is already kWriting, so stop() does not turn back: it ends the tracks that
            // have a reader and passes over this one and those after it.
            stop();
            return status;
        }
        track.reader = std::thread(&Writer::readSource, this, std::ref(track));
        pthread_setname_np(track.reader.native_handle(), "nv-writer");
    }
    return OK;
}

status_t Writer::stop() {
    if (state_ != State::kWriting) return UNKNOWN_ERROR;
    state_ = State::kStopped;
    stopping_ = true;
    // A stopped encoder still gives out what it had taken in, so each reader runs on to the end of that.
    for (Track& track : tracks_) {
        // Every source is stopped before the first join, so they drain side by side. stopping_ is
        // set earlier still, because a reader woken by this call must find it true.
        if (track.reader.joinable()) track.source->stop();
    }
    for (Track& track : tracks_) {
        if (track.reader.joinable()) track.reader.join();
    }
    for (const Track& track : tracks_) {
        if (track.packer->starved()) fail(ERROR_MALFORMED);
    }
    if (!headerWritten_ || !muxer_.finish()) fail(ERROR_IO);
    return status_;
}

// It reads on after a failure, because whoever feeds the source may be waiting for room.
void Writer::readSource(Track& track) {
    while (!track.ended) {
        MediaBuffer* buffer = nullptr;
        const status_t status = track.source->read(&buffer);
        // Declared before the lock and so destroyed after it: the buffer is released with the
        // mutex free, also on `continue`.
        const MediaBufferPtr owner(buffer);

        const std::lock_guard lock(mutex_);
        track.ended = status != OK;
        // Once stop() has begun, UNKNOWN_ERROR from a read counts as an ordinary end; before that
        // it is a failure.
        const bool wokenByStop = stopping_ && status == UNKNOWN_ERROR;
        if (track.ended && status != ERROR_END_OF_STREAM && !wokenByStop) fail(status);
        if (status_ != OK) continue;
        const bool wanted = !track.ended && owner && belongsInFile(*owner);
        if (wanted && !track.packer->pack(*owner, track.samples)) fail(UNKNOWN_ERROR);
        // Runs on a track's last round too, since its end may be what the header waits for: if
        // video is configured and audio ends without a configuration, the audio reader writes the
        // header and the queued video.
        if (!writeWhatIsReady()) fail(ERROR_IO);
    }
}

// Keeps the first failure: ERROR_MALFORMED from a starved track is not replaced by a later
// ERROR_IO. Readers call it with mutex_ held, stop() after the joins.
void Writer::fail(status_t status) {
    if (status_ == OK) status_ = status;
}

bool Writer::writeWhatIsReady() {
    if (!headerWritten_) {
        const auto known = [](const Track& track) { return track.ended || track.packer->configured(); };
        if (!std::all_of(tracks_.begin(), tracks_.end(), known)) return true;
        if (!writeHeader()) return false;
    }
    for (Track& track : tracks_) {
        // The exchange empties the queue as it is taken, so no sample is written twice.
        for (const Packet& sample : std::exchange(track.samples, {})) {
            if (!muxer_.write(track.stream, track.packer->timeBase(), *sample)) return false;
        }
    }
    return true;
}

// A track that ended without a configuration has no samples, and is left out.
bool Writer::writeHeader() {
    for (Track& track : tracks_) {
        if (!track.packer->configured()) continue;
        track.stream = muxer_.addStream(*track.packer);
        if (track.stream < 0) return false;
    }
    headerWritten_ = muxer_.writeHeader();
    return headerWritten_;
}

}  // namespace

sp<MediaWriter> makeWriter(const char* path) {
    silenceLibav();
    return new Writer(path);
}

}  // namespace nuvorel::host
