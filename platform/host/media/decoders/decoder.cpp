/*
 * Runs the pull loop under a decoder's reads: each output comes from produce(), and decode()
 * supplies frames by draining the codec and feeding it from the source in turn. With read-ahead
 * on, a worker runs produce() into a ring of slots, which later reads empty in order. No lock
 * guards the codec or the source state here, so the reader's thread calls produce() itself only
 * when no job is left to run. A seek or a stop empties the ring first for the same reason.
 */
#include "media/decoders/decoder.h"

#include "media/coded_stream.h"

namespace nuvorel::host {
namespace {

/// Each of a codec's threads can fail once without new input; far more failures than that mean that it is stuck.
constexpr int kMostFailuresInARow = 100;

}  // namespace

Decoder::Decoder(sp<MediaSource> source, CodecContext codec) : codec_(std::move(codec)), source_(std::move(source)) {}

Decoder::~Decoder() {
    stop();
}

status_t Decoder::start(MetaData*) {
    if (std::exchange(started_, true)) return UNKNOWN_ERROR;
    return source_->start();
}

// Jobs still queued may read the source, so they finish before it is stopped. A repeated stop
// leaves the source alone.
status_t Decoder::stop() {
    dropReadAhead();
    return std::exchange(started_, false) ? source_->stop() : OK;
}

void Decoder::readAhead(const char* name, int reads) {
    ahead_ = std::make_unique<Ahead>(name);
    readsBeforeAhead_ = reads;
}

void Decoder::dropReadAhead() {
    if (!ahead_) return;
    ahead_->worker.wait();
    for (Ahead::Slot& slot : ahead_->slots) slot = {};
    ahead_->first = ahead_->count = 0;
    ahead_->failed = false;
}

status_t Decoder::read(MediaBuffer** buffer, const ReadOptions* options) {
    *buffer = nullptr;
    if (!started_) return UNKNOWN_ERROR;

    int64_t time = 0;
    ReadOptions::SeekMode mode{};
    if (options != nullptr && options->getSeekTo(&time, &mode)) {
        dropReadAhead();  // of the frames before the seek
        readsSinceSeek_ = 0;
        sourceOptions_ = prepareSeek(boundedTime(time), mode);
        sourceStatus_ = OK;
        lost_ = false;
    }
    MediaBufferPtr output;
    const status_t status = produceNext(output);
    if (status == OK) *buffer = output.release();
    return status;
}

status_t Decoder::produceNext(MediaBufferPtr& output) {
    status_t status = OK;
    if (ahead_ && ahead_->count > 0) {
        Ahead::Slot& slot = ahead_->slots[ahead_->first];
        ahead_->worker.waitFor(slot.job);
        if (!slot.made) ahead_->worker.wait();  // for the jobs behind it, which made nothing either
        output = std::move(slot.frame);
        status = slot.made ? slot.status : produce(output);
        slot = {};
        ahead_->first = (ahead_->first + 1) % ahead_->slots.size();
        --ahead_->count;
    } else {
        status = produce(output);
    }
    // Only successful reads count: with readsBeforeAhead_ at 3, the first two after a seek post
    // nothing and the third fills the ring.
    if (status != OK || !ahead_ || ++readsSinceSeek_ < readsBeforeAhead_) return status;
    while (ahead_->count < ahead_->slots.size()) {
        Ahead::Slot& slot = ahead_->slots[(ahead_->first + ahead_->count) % ahead_->slots.size()];
        slot.frame = lendAhead();
        // After a failure the reader is told it first, and decides whether to read on.
        slot.job = ahead_->worker.post([this, &slot] {
            if (ahead_->failed) return;
            slot.status = produce(slot.frame);
            slot.made = true;
            ahead_->failed = slot.status != OK;
        });
        // No job was taken on, so the slot stays out of the count and a later read produces that
        // output itself.
        if (slot.job == 0) {
            slot = {};
            break;
        }
        ++ahead_->count;
    }
    return status;
}

void Decoder::submit(const AVPacket& packet, int64_t) {
    if (avcodec_send_packet(codec_.get(), &packet) < 0) noteLoss();
}

int Decoder::receive(AVFrame& frame) {
    return avcodec_receive_frame(codec_.get(), &frame);
}

// The codec is asked before the source's status is looked at, so frames it still holds come out
// ahead of an error or the end. That status is told once; later calls get ERROR_END_OF_STREAM.
status_t Decoder::decode(AVFrame& frame) {
    for (int failures = 0; failures < kMostFailuresInARow;) {
        const int result = receive(frame);
        if (result >= 0) return OK;
        if (result != AVERROR(EAGAIN) && result != AVERROR_EOF) {
            ++failures;
            noteLoss();
        } else if (sourceStatus_ != OK) {
            return std::exchange(sourceStatus_, ERROR_END_OF_STREAM);
        } else {
            feed();
            failures = 0;
        }
    }
    avcodec_flush_buffers(codec_.get());
    return ERROR_MALFORMED;
}

void Decoder::seekSource(int64_t time) {
    sourceOptions_.setSeekTo(time, ReadOptions::SEEK_PREVIOUS_SYNC);
    sourceStatus_ = OK;
}

void Decoder::feed() {
    MediaBuffer* buffer = nullptr;
    sourceStatus_ = source_->read(&buffer, &sourceOptions_);
    const MediaBufferPtr sample(buffer);
    // A seek applies to one read; left set, it would send each later read back to the same place.
    sourceOptions_.clearSeekTo();

    if (sourceStatus_ == INFO_FORMAT_CHANGED) {
        sourceStatus_ = OK;  // the frames themselves will show what has changed
    } else if (sourceStatus_ == ERROR_MALFORMED && passesOverLosses()) {
        sourceStatus_ = OK;  // the source goes on after the sample that it could not read
        noteLoss();
    } else if (sourceStatus_ != OK) {
        // A null packet starts draining: the codec gives up its delayed frames, then answers
        // AVERROR_EOF.
        avcodec_send_packet(codec_.get(), nullptr);
    } else if (sample && sample->range_length() > 0) {
        if (const Packet packet = toPacket(*sample)) submit(*packet, sample->meta_data()->int64Or(kKeyTime, 0));
    }
}

}  // namespace nuvorel::host
