#include "media/extractor/track_source.h"

#include <algorithm>

#include "media/coded_stream.h"

namespace nuvorel::host {
namespace {

constexpr int64_t kFirstStepBack = 500'000;

}  // namespace

TrackSource::TrackSource(sp<DataSource> file, std::unique_ptr<Demuxer> demuxer, Track track)
    : file_(std::move(file)), demuxer_(std::move(demuxer)), track_(std::move(track)) {
    if (isTimedByPages(*track_.format)) clock_.emplace(file_);
}

status_t TrackSource::start(MetaData*) {
    started_ = packet_ != nullptr;
    return started_ ? OK : UNKNOWN_ERROR;
}

status_t TrackSource::stop() {
    started_ = false;
    return OK;
}

status_t TrackSource::read(MediaBuffer** buffer, const ReadOptions* options) {
    *buffer = nullptr;
    if (!started_) return UNKNOWN_ERROR;

    int64_t time = 0;
    ReadOptions::SeekMode mode{};
    const bool seeks = options != nullptr && options->getSeekTo(&time, &mode);
    if (!seeks && ended_) return ERROR_END_OF_STREAM;
    const status_t status = seeks ? seek(boundedTime(time), mode) : advance();
    // A failure is told once, so that no reader meets it for ever. Only where each failed read passes over a sample
    // that cannot be read does reading go on, as far as the file has samples.
    failuresInARow_ = status == OK ? 0 : failuresInARow_ + 1;
    ended_ = status != OK && (status != ERROR_MALFORMED || failuresInARow_ > demuxer_->samplesListed());
    if (status != OK) return status;

    *buffer = toSample(*packet_, std::max<int64_t>(time_, 0), lender_).release();
    return *buffer != nullptr ? OK : UNKNOWN_ERROR;
}

int64_t TrackSource::toTrackTime(int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE) return timestamp;
    return toMicroseconds(timestamp, track_.timeBase) - track_.origin;
}

status_t TrackSource::advance() {
    AVPacket& packet = *packet_;
    OggClock::Place place;
    bool followsHole = false;
    do {
        if (const status_t status = demuxer_->read(packet, clock_.has_value()); status != OK) return status;
        place = clock_ ? clock_->place(packet) : OggClock::Place{};
        followsHole = followsHole || place.followsHole || place.cut;
    } while (packet.size == 0 || place.cut);
    timed_ = packet.pts != AV_NOPTS_VALUE || packet.dts != AV_NOPTS_VALUE;
    packet.pts = toTrackTime(packet.pts);
    packet.dts = toTrackTime(packet.dts);
    packet.duration = toMicroseconds(packet.duration, track_.timeBase);
    if (packet.pts != AV_NOPTS_VALUE) {
        time_ = packet.pts;
    } else {
        time_ = packet.dts != AV_NOPTS_VALUE ? packet.dts + track_.reorderDelay : nextTime_;
    }
    nextTime_ = boundedTime(time_ + packet.duration);
    // The decoder goes by these times alone.
    if (clock_) {
        packet.pts = place.start ? toTrackTime(*place.start) : AV_NOPTS_VALUE;
        packet.dts = AV_NOPTS_VALUE;
        if (followsHole) packet.flags |= kPacketFollowsHole;
    }
    return OK;
}

status_t TrackSource::advanceToSync() {
    status_t status = OK;
    do {
        status = advance();
    } while (status == OK && !atSync());
    return status;
}

status_t TrackSource::seek(int64_t time, ReadOptions::SeekMode mode) {
    // Audio starts with what primes its decoder, which lies before time 0 and which only a fresh demuxer marks so.
    if (time <= 0 && (track_.isAudio || demuxer_->untouched())) return goToFirstSync();

    status_t status = goToSyncNotAfter(time);
    if (status != OK || time_ >= time) return status;

    // Going back costs less than keeping what lies between, which can be most of the file.
    const int64_t chosen = chooseSync(time, mode);
    status = goToSyncNotAfter(chosen);
    while (status == OK && time_ < chosen) status = advanceToSync();
    return status;
}

status_t TrackSource::goToFirstSync() {
    if (!demuxer_->untouched()) {
        auto fresh = Demuxer::open(file_, Demuxer::Purpose::kRead);
        if (!fresh || !fresh->select(track_.streamIndex)) return ERROR_IO;
        demuxer_ = std::move(fresh);
    }
    if (clock_) clock_->restart();
    nextTime_ = 0;
    return advanceToSync();
}

// Gives the first sync sample when all are later.
status_t TrackSource::goToSyncNotAfter(int64_t time) {
    // Past its end a container may not seek at all.
    int64_t goal = std::min(time, track_.format->int64Or(kKeyDuration, time));
    for (int64_t stepBack = kFirstStepBack; goal >= 0; goal -= stepBack, stepBack *= 2) {
        if (!demuxerSeek(goal)) continue;
        if (advanceToSync() != OK) continue;
        if (timed_ && time_ <= time) return OK;
    }
    return goToFirstSync();
}

bool TrackSource::demuxerSeek(int64_t time) {
    if (clock_) clock_->restart();
    return demuxer_->seek(av_rescale_q(time + track_.origin, kMicroseconds, track_.timeBase));
}

int64_t TrackSource::chooseSync(int64_t time, ReadOptions::SeekMode mode) {
    int64_t chosen = time_;
    while (advance() == OK) {
        const int64_t latestWanted = mode == ReadOptions::SEEK_CLOSEST_SYNC ? time + (time - chosen) - 1 : time;
        if (atSync() && time_ <= latestWanted) chosen = std::max(chosen, time_);
        // A sync sample is shown after all that is decoded before it, so none that is still to come can be earlier.
        if (chosen >= time || time_ > latestWanted) break;
    }
    return chosen;
}

}  // namespace nuvorel::host
