#pragma once

#include "media/buffer_lender.h"
#include "media/extractor/demuxer.h"
#include "media/extractor/ogg_clock.h"

namespace nuvorel::host {

/// What the extractor has found out about a track. Times are in microseconds.
struct Track {
    int streamIndex;
    bool isAudio;
    bool isPcm;
    AVRational timeBase;
    int64_t origin;        ///< The container's time that the file's tracks show as 0.
    int64_t reorderDelay;  ///< How much later than it is decoded a sync frame is shown.
    sp<MetaData> format;
};

/// The coded samples of one track.
///
/// libavformat seeks by decoding time, to wherever a container's index allows and never to the nearest sync sample.
/// So its seek only serves to get somewhere before the goal, and the samples themselves decide from there.
class TrackSource final : public MediaSource {
public:
    /// `demuxer` is untouched and has the track's stream selected.
    TrackSource(sp<DataSource> file, std::unique_ptr<Demuxer> demuxer, Track track);

    status_t start(MetaData* parameters) override;
    status_t stop() override;
    sp<MetaData> getFormat() override { return track_.format; }
    status_t read(MediaBuffer** buffer, const ReadOptions* options) override;

private:
    /// Makes the next packet the current one.
    status_t advance();
    status_t advanceToSync();
    bool atSync() const { return track_.isAudio || (packet_->flags & AV_PKT_FLAG_KEY) != 0; }

    /// Makes the demuxer read from somewhere else.
    bool demuxerSeek(int64_t time);

    /// These leave the packet that they were after as the current one.
    status_t seek(int64_t time, ReadOptions::SeekMode mode);
    status_t goToFirstSync();
    status_t goToSyncNotAfter(int64_t time);

    /// Reads on from a sync sample that is not after `time`. @return the time of the one that the seek is to give.
    int64_t chooseSync(int64_t time, ReadOptions::SeekMode mode);

    int64_t toTrackTime(int64_t timestamp) const;

    sp<DataSource> file_;
    std::unique_ptr<Demuxer> demuxer_;
    Track track_;
    MediaBufferLender lender_;
    std::optional<OggClock> clock_;     ///< Where the samples' times come from the pages and not from libavformat.
    Packet packet_{av_packet_alloc()};  ///< With its times in microseconds from the origin.
    int64_t time_ = 0;                  ///< When the current packet is shown; negative before the origin.
    int64_t nextTime_ = 0;              ///< For a packet that has no time of its own.
    bool timed_ = false;                ///< Whether the container gave the current packet a time.
    bool started_ = false;
    bool ended_ = false;
    size_t failuresInARow_ = 0;  ///< Of reads that the demuxer could not make.
};

}  // namespace nuvorel::host
