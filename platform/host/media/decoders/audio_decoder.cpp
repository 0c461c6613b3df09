#include "media/decoders/audio_decoder.h"

#include "media/amr_frames.h"
#include "media/coded_stream.h"
#include "media/stream_types.h"

namespace nuvorel::host {
namespace {

/// Decoded and dropped before a seek's goal: enough for MPEG audio's bit reservoir at the lowest rates.
constexpr int64_t kPreRoll = 500'000;

/// More than a page of Ogg can hold.
constexpr size_t kMostFramesOfAPage = 256;

/// Of each buffer that fills a gap.
constexpr int64_t kSilenceSamples = 1024;

int64_t samplesIn(int64_t duration, int sampleRate) {
    return av_rescale(duration, sampleRate, kMicroseconds.den);
}

/// @return the first sample at or after `time`.
int64_t firstSampleFrom(int64_t time, int sampleRate) {
    return av_rescale_rnd(time, sampleRate, kMicroseconds.den, AV_ROUND_UP);
}

int64_t durationOf(int64_t samples, int sampleRate) {
    return av_rescale(samples, kMicroseconds.den, sampleRate);
}

int makeAmrSilence(AVFrame& frame, int64_t time) {
    av_frame_unref(&frame);
    frame.format = AV_SAMPLE_FMT_S16;
    frame.sample_rate = amr::kSampleRate;
    frame.nb_samples = amr::kFrameSamples;
    frame.best_effort_timestamp = time;
    av_channel_layout_default(&frame.ch_layout, 1);
    const int result = av_frame_get_buffer(&frame, 0);
    return result < 0 ? result : av_samples_set_silence(frame.data, 0, frame.nb_samples, 1, AV_SAMPLE_FMT_S16);
}

}  // namespace

sp<MediaSource> AudioDecoder::create(const sp<MetaData>& format, const sp<MediaSource>& source) {
    if (format->int32Or(kKeySampleRate, 0) <= 0 || format->int32Or(kKeyChannelCount, 0) <= 0) return nullptr;
    CodecContext codec = openDecoder(*format);
    return codec ? new AudioDecoder(format, source, std::move(codec)) : nullptr;
}

AudioDecoder::AudioDecoder(sp<MetaData> inputFormat, sp<MediaSource> source, CodecContext codec)
    : Decoder(std::move(source), std::move(codec)),
      inputFormat_(std::move(inputFormat)),
      timedByPages_(isTimedByPages(*inputFormat_)) {
    describeOutput(inputFormat_->int32Or(kKeySampleRate, 0), inputFormat_->int32Or(kKeyChannelCount, 0));
}

void AudioDecoder::describeOutput(int sampleRate, int channels) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    outputFormat_ = new MetaData;
    MetaData& format = *outputFormat_;
    format.setCString(kKeyMIMEType, MEDIA_MIMETYPE_AUDIO_RAW);
    format.setInt32(kKeyAudioPCMFormat, AUDIO_FORMAT_PCM_16_BIT);
    format.setInt32(kKeySampleRate, sampleRate);
    format.setInt32(kKeyChannelCount, channels);
    if (int64_t duration = 0; inputFormat_->findInt64(kKeyDuration, &duration)) format.setInt64(kKeyDuration, duration);
}

MediaSource::ReadOptions AudioDecoder::prepareSeek(int64_t time, ReadOptions::SeekMode) {
    goal_ = std::max<int64_t>(time, 0);
    position_ = firstSampleFrom(*goal_, sampleRate_);
    fillsAnyGap_ = true;  // up to the first sample at the goal, as before the first sample of the track
    restartFrom(std::max<int64_t>(std::min(time, inputFormat_->int64Or(kKeyDuration, time)) - kPreRoll, 0));
    ReadOptions options;
    options.setSeekTo(sourceTime_, ReadOptions::SEEK_PREVIOUS_SYNC);
    return options;
}

void AudioDecoder::restartFrom(int64_t time) {
    restartCodec();
    amrFrames_.clear();
    frame_.reset();
    run_.restart();
    waiting_.clear();
    nextStart_.reset();
    followsHole_ = false;
    held_.reset();
    heldTime_ = AV_NOPTS_VALUE;
    holeStart_.reset();
    submittedStart_ = AV_NOPTS_VALUE;
    endStatus_ = OK;
    resumesAtStamp_ = false;
    nextTime_ = time;
    sourceTime_ = time;
}

void AudioDecoder::restartCodec() {
    // A flush leaves noise generators and some filters as they are, so the same place would sound different each time.
    if (CodecContext fresh = openDecoder(*inputFormat_)) {
        codec_ = std::move(fresh);
    } else {
        avcodec_flush_buffers(codec_.get());
    }
}

void AudioDecoder::readEarlier() {
    const int64_t back = std::max(kPreRoll, 2 * (goal_.value_or(0) - sourceTime_));
    restartFrom(std::max<int64_t>(sourceTime_ - back, 0));
    seekSource(sourceTime_);
}

// libavcodec rejects AMR-NB's comfort-noise and no-data frames, and with them the rest of their sample. So it gets one
// frame at a time, and the pauses become silence.
void AudioDecoder::submit(const AVPacket& packet, int64_t time) {
    submittedStart_ = packet.pts;
    // The codec has given all that it made of the packets before. What it would make of this one overlaps sound that
    // is lost, so it starts afresh, as at the start of the track: this one only primes it.
    if ((packet.flags & kPacketFollowsHole) != 0) {
        restartCodec();
        followsHole_ = true;
    }
    if (codec_->codec_id != AV_CODEC_ID_AMR_NB) return Decoder::submit(packet, time);
    for (const ByteView bytes : amr::splitFrames(bytesOf(packet))) {
        Packet frame = makePacket(bytes);
        if (!frame) return;
        if (amrFrames_.empty()) frame->pts = packet.pts;
        amrFrames_.push_back(std::move(frame));
    }
}

int AudioDecoder::receive(AVFrame& frame) {
    if (!amrFrames_.empty()) {
        const Packet next = std::move(amrFrames_.front());
        amrFrames_.pop_front();
        if (!amr::isSpeech(next->data[0])) return makeAmrSilence(frame, next->pts);
        if (avcodec_send_packet(codec_.get(), next.get()) < 0) noteLoss();
    }
    const int result = Decoder::receive(frame);
    frame.sample_rate = codec_->sample_rate;  // MPEG audio labels the first frame at a new rate with the old one
    return result;
}

// On the way to the goal, the frames that end before it only prime the codec.
status_t AudioDecoder::decodeNextFrame() {
    for (;;) {
        Frame frame;
        int64_t start = 0;
        const status_t status = timedByPages_ ? decodeByPages(frame, start) : decodeByStamps(frame, start);
        if (status != OK) {
            // A seek past the end gives the last frame, unless all of the track lies before the origin or the goal
            // lies in a hole that took the rest of it.
            const bool inLastHole = followsHole_ && goal_ && *goal_ < inputFormat_->int64Or(kKeyDuration, 0);
            if (status != ERROR_END_OF_STREAM || frameStart_ < 0 || inLastHole) frame_.reset();
            return frame_ ? OK : status;
        }
        frameStart_ = start;
        frame_ = std::move(frame);
        if (!goal_ || frameStart_ + frame_->nb_samples > firstSampleFrom(*goal_, frame_->sample_rate)) return OK;
    }
}

status_t AudioDecoder::decodeFrame(Frame& frame) {
    for (;;) {
        frame.reset(av_frame_alloc());
        const status_t status = frame ? decode(*frame) : UNKNOWN_ERROR;
        if (status != OK || (frame->nb_samples > 0 && frame->sample_rate > 0)) return status;
    }
}

status_t AudioDecoder::decodeByStamps(Frame& frame, int64_t& start) {
    if (const status_t status = decodeFrame(frame); status != OK) return status;
    const int rate = frame->sample_rate;
    const int64_t time = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : nextTime_;
    nextTime_ = boundedTime(time + durationOf(frame->nb_samples, rate));
    start = samplesIn(time, rate);
    if (goal_) start = run_.place(start, frame->nb_samples, rate, samplesIn(kLongestJitter, rate));
    return OK;
}

status_t AudioDecoder::decodeByPages(Frame& frame, int64_t& start) {
    if (nextStart_ && waiting_.empty()) {
        if (endStatus_ != OK) return std::exchange(endStatus_, OK);
        int64_t time = std::exchange(heldTime_, AV_NOPTS_VALUE);
        if (held_) {
            frame = std::move(held_);
            followsHole_ = true;
        } else if (const status_t status = decodeFrame(frame); status != OK) {
            return status;
        } else {
            time = std::exchange(submittedStart_, AV_NOPTS_VALUE);
        }
        const int rate = frame->sample_rate;
        if (rate != placedRate_) *nextStart_ = av_rescale(*nextStart_, rate, std::exchange(placedRate_, rate));
        if (std::exchange(followsHole_, false)) {
            // After a hole the count says nothing: the frames wait for the pages to place them.
            holeStart_ = std::exchange(nextStart_, std::nullopt);
            wait(std::move(frame), time);
        } else {
            // Where the pages and the count disagree, the track has a gap or is damaged.
            const int64_t told = samplesIn(time, rate);
            if (time != AV_NOPTS_VALUE && std::llabs(told - *nextStart_) > samplesIn(kLongestJitter, rate)) {
                *nextStart_ = told;
            }
            start = *nextStart_;
            *nextStart_ += frame->nb_samples;
            return OK;
        }
    }
    while (!nextStart_) {
        Frame next;
        const status_t status = decodeFrame(next);
        const int64_t time = std::exchange(submittedStart_, AV_NOPTS_VALUE);
        if (status != OK && waiting_.empty()) return status;
        if (status != OK) {
            placeWaiting(holeStart_ ? startOfTheLast() : std::nullopt);
            if (nextStart_) endStatus_ = status;
        } else if (!std::exchange(followsHole_, false) || waiting_.empty()) {
            wait(std::move(next), time);
        } else if (holeStart_) {
            // Between two holes nothing places the frames.
            waiting_.clear();
            wait(std::move(next), time);
        } else {
            // No page placed the frames before the hole. They start the track when it was read from its start, and
            // this one waits for them to be delivered; else the source is read again from earlier.
            placeWaiting(std::nullopt);
            if (nextStart_) {
                held_ = std::move(next);
                heldTime_ = time;
            }
        }
    }
    frame = std::move(waiting_.front());
    waiting_.pop_front();
    start = *nextStart_;
    *nextStart_ += frame->nb_samples;
    return OK;
}

int64_t AudioDecoder::samplesWaiting() const {
    int64_t samples = 0;
    for (const Frame& frame : waiting_) samples += frame->nb_samples;
    return samples;
}

void AudioDecoder::wait(Frame frame, int64_t time) {
    const int64_t waited = samplesWaiting();
    waiting_.push_back(std::move(frame));
    if (time != AV_NOPTS_VALUE) {
        placeWaiting(samplesIn(time, waiting_.back()->sample_rate) - waited);
    } else if (waiting_.size() > kMostFramesOfAPage) {
        placeWaiting(std::nullopt);
    }
}

// The last page's granule position, where the track ends, is its duration.
std::optional<int64_t> AudioDecoder::startOfTheLast() const {
    int64_t duration = 0;
    if (!inputFormat_->findInt64(kKeyDuration, &duration)) return std::nullopt;
    return samplesIn(duration, waiting_.front()->sample_rate) - samplesWaiting();
}

// Frames that nothing placed start the track when it was read from its start; else the source is read from earlier,
// as it is when they would start after the goal.
//
// After a hole nothing before it is missing, and a goal before the frames lies in the hole. Frames that nothing placed
// follow on from the sound before it, and the hole, however short, is heard as silence.
void AudioDecoder::placeWaiting(std::optional<int64_t> start) {
    const int rate = waiting_.front()->sample_rate;
    if (holeStart_) {
        nextStart_ = start.value_or(av_rescale(*holeStart_, rate, placedRate_));
        holeStart_.reset();
        placedRate_ = rate;
        fillsAnyGap_ = true;
        return;
    }
    const bool late = start && goal_ && *start > firstSampleFrom(*goal_, rate);
    if (sourceTime_ > 0 && (!start || late)) return readEarlier();
    nextStart_ = start.value_or(0);
    placedRate_ = rate;
}

status_t AudioDecoder::produce(MediaBufferPtr& output) {
    if (!frame_) {
        const status_t status = decodeNextFrame();
        // The frame after lost samples, if any, waits for the next read, which places it by its own stamp.
        if (takeLoss()) {
            resumesAtStamp_ = true;
            return ERROR_MALFORMED;
        }
        // What a hole took from the end of the track is heard as silence too.
        if (status == ERROR_END_OF_STREAM && followsHole_) {
            const int64_t left = samplesIn(inputFormat_->int64Or(kKeyDuration, 0), sampleRate_) - position_;
            if (left > 0) {
                output = makeSilence(std::min(left, kSilenceSamples));
                return output ? OK : UNKNOWN_ERROR;
            }
        }
        if (status != OK) return status;
    }
    const int channels = deliveredChannels(frame_->ch_layout.nb_channels);
    if (frame_->sample_rate != sampleRate_ || channels != channels_) {
        position_ = av_rescale(position_, frame_->sample_rate, sampleRate_);
        describeOutput(frame_->sample_rate, channels);
        return INFO_FORMAT_CHANGED;
    }

    // Where lost samples lay, the reader was told and keeps the time by the stamps: no silence stands for them here.
    if (std::exchange(resumesAtStamp_, false) && samplesMissingBeforeFrame() > 0) position_ = frameStart_;
    const int64_t missing = samplesMissingBeforeFrame();
    const bool inGap = missing > (fillsAnyGap_ ? 0 : samplesIn(kLongestJitter, sampleRate_));
    fillsAnyGap_ = inGap;
    output = inGap ? makeSilence(std::min(missing, kSilenceSamples)) : takeFrame(missing);
    return output ? OK : UNKNOWN_ERROR;
}

// A time beyond the track's end is damage, and could ask for years of silence.
int64_t AudioDecoder::samplesMissingBeforeFrame() const {
    if (durationOf(frameStart_, sampleRate_) > inputFormat_->int64Or(kKeyDuration, 0)) return 0;
    return frameStart_ - position_;
}

MediaBufferPtr AudioDecoder::makeSilence(int64_t samples) {
    MediaBufferPtr output = lender_.lend(sizeOf(samples));
    if (!output || !output->meta_data()->setInt64(kKeyTime, durationOf(position_, sampleRate_))) return nullptr;
    std::fill(output->range().begin(), output->range().end(), 0);
    position_ += samples;
    return output;
}

// Only the frame that reaches the goal moves the count: what it holds before the goal is dropped, and a start late by
// less than a gap, or the last frame before a goal beyond the end, is kept where it is. Any later frame follows on
// from the one before, whatever its stamp says, so that no stamp falls.
MediaBufferPtr AudioDecoder::takeFrame(int64_t missing) {
    const Frame frame = std::move(frame_);
    int64_t dropped = 0;
    if (std::exchange(goal_, std::nullopt)) {
        if (missing > 0 || missing <= -frame->nb_samples) {
            position_ = frameStart_;
        } else {
            dropped = -missing;
        }
    }

    MediaBufferPtr output = convert(*frame);
    if (!output || !output->meta_data()->setInt64(kKeyTime, durationOf(position_, sampleRate_))) return nullptr;
    output->set_range(sizeOf(dropped), sizeOf(frame->nb_samples - dropped));
    position_ += frame->nb_samples - dropped;
    return output;
}

MediaBufferPtr AudioDecoder::convert(AVFrame& frame) {
    if (frame.ch_layout.order != AV_CHANNEL_ORDER_NATIVE) {
        const int count = frame.ch_layout.nb_channels;
        av_channel_layout_uninit(&frame.ch_layout);
        av_channel_layout_default(&frame.ch_layout, count);
    }
    const size_t size = sizeOf(frame.nb_samples);
    MediaBufferPtr output = lender_.lend(size);
    const Frame pcm(av_frame_alloc());
    if (!output || !pcm) return nullptr;
    pcm->format = AV_SAMPLE_FMT_S16;
    pcm->sample_rate = frame.sample_rate;
    pcm->nb_samples = frame.nb_samples;
    pcm->data[0] = output->range().data();
    pcm->linesize[0] = static_cast<int>(size);
    pcm->ch_layout = frame.ch_layout;
    if (channels_ != frame.ch_layout.nb_channels) av_channel_layout_default(&pcm->ch_layout, channels_);

    // A converter sets itself up from its first frame and refuses any that differs from it.
    if (converter_ && swr_convert_frame(converter_.get(), pcm.get(), &frame) >= 0) return output;
    converter_.reset(swr_alloc());
    return converter_ && swr_convert_frame(converter_.get(), pcm.get(), &frame) >= 0 ? std::move(output) : nullptr;
}

}  // namespace nuvorel::host
