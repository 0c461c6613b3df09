#pragma once

#include <deque>
#include <optional>

#include "media/decoders/decoder.h"
#include "media/decoders/run_start.h"

namespace nuvorel::host {

/// Delivers interleaved 16-bit PCM at the stream's own rate. A seek lands on the very sample.
///
/// Readers keep time by counting samples, so a late start and the gaps within the track are delivered as silence, and
/// each buffer is stamped with the place of its first sample in that count: the stamps rise by the samples between
/// them. The frames' own stamps tell only where a run of them starts, and where a gap is.
///
/// A sample that the source cannot read, or the codec cannot decode, is passed over, as libavcodec's own tools do: the
/// read that meets it answers ERROR_MALFORMED and gives nothing, and the next frame is stamped where it lies, with no
/// silence before it, so that the reader sees how much was lost.
class AudioDecoder final : public Decoder {
public:
    /// @return null when the format's stream cannot be decoded.
    static sp<MediaSource> create(const sp<MetaData>& format, const sp<MediaSource>& source);

private:
    AudioDecoder(sp<MetaData> inputFormat, sp<MediaSource> source, CodecContext codec);

    ReadOptions prepareSeek(int64_t time, ReadOptions::SeekMode mode) override;
    status_t produce(MediaBufferPtr& output) override;
    bool passesOverLosses() const override { return true; }
    void submit(const AVPacket& packet, int64_t time) override;
    int receive(AVFrame& frame) override;

    void describeOutput(int sampleRate, int channels);
    void restartCodec();
    /// Forgets what was decoded, so as to read the source from `time`.
    void restartFrom(int64_t time);
    void readEarlier();
    size_t sizeOf(int64_t samples) const { return static_cast<size_t>(samples) * channels_ * sizeof(int16_t); }
    status_t decodeNextFrame();
    /// @return as decode(), with a frame that holds samples.
    status_t decodeFrame(Frame& frame);
    /// Both decode the next frame and place its first sample, in samples at its rate.
    status_t decodeByStamps(Frame& frame, int64_t& start);
    status_t decodeByPages(Frame& frame, int64_t& start);
    /// Has `frame`, whose first sample the pages place at `time` or do not place, wait with the others to be placed.
    void wait(Frame frame, int64_t time);
    int64_t samplesWaiting() const;
    /// @return where the waiting frames start when they are the track's last.
    std::optional<int64_t> startOfTheLast() const;
    /// Places the first of the frames that wait at `start`, in samples, or has the source read from earlier.
    void placeWaiting(std::optional<int64_t> start);
    int64_t samplesMissingBeforeFrame() const;
    MediaBufferPtr makeSilence(int64_t samples);
    MediaBufferPtr takeFrame(int64_t missing);
    MediaBufferPtr convert(AVFrame& frame);

    sp<MetaData> inputFormat_;
    std::unique_ptr<SwrContext, FreeWith<swr_free>> converter_;
    std::deque<Packet> amrFrames_;  ///< Of the current sample, and not yet given to the codec.
    Frame frame_;                   ///< Decoded and not yet delivered.
    int64_t frameStart_ = 0;        ///< Its first sample, in samples at its rate: by its stamp, or by its run.
    /// In microseconds, while set: what comes before it is not delivered, and the first sample at it is stamped with
    /// it. It is the origin at first, so that what primes the codec before 0 is not heard.
    std::optional<int64_t> goal_ = 0;
    RunStart run_;  ///< Places the frames decoded on the way to the goal.
    // Where the track's samples carry times only where the container tells them exactly, those times place the
    // frames, which follow on from one another in between. A frame that comes before any such time waits.
    const bool timedByPages_;
    std::deque<Frame> waiting_;
    std::optional<int64_t> nextStart_;         ///< In samples: where the next frame starts, once that is known.
    int placedRate_ = 0;                       ///< Of those samples.
    bool followsHole_ = false;                 ///< A hole lies before the next frame; the codec restarted there.
    std::optional<int64_t> holeStart_;         ///< In samples: where a hole starts whose later frames wait.
    Frame held_;                               ///< The first after a hole, until the frames before it are delivered.
    int64_t heldTime_ = AV_NOPTS_VALUE;        ///< Of its first sample, where the pages tell it.
    int64_t submittedStart_ = AV_NOPTS_VALUE;  ///< Of the latest sample given to the codec, until a frame comes of it.
    status_t endStatus_ = OK;                  ///< Of decoding, told once the waiting frames are delivered.
    int64_t sourceTime_ = 0;                   ///< Where the source was last asked to seek to.
    int64_t nextTime_ = 0;                     ///< For a frame that has no time of its own.
    int sampleRate_ = 0;                       ///< This and the next: as the output's format tells them.
    int channels_ = 0;
    int64_t position_ = 0;  ///< In samples: the place of the next one delivered, which stamps its buffer.
    /// Before the first sample and after a seek, so that the sound starts where its stamps place it however little
    /// it waits, and after a silent buffer: even a gap as short as jitter.
    bool fillsAnyGap_ = true;
    bool resumesAtStamp_ = false;  ///< The next frame follows lost samples, which the read before reported.
};

}  // namespace nuvorel::host
