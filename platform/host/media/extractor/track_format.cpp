#include "media/extractor/track_format.h"

#include <algorithm>
#include <cmath>

#include "media/coded_stream.h"
#include "media/stream_types.h"

namespace nuvorel::host {
namespace {

/// A rate this high is the container's clock, which libavformat gives when it cannot tell.
constexpr double kImplausibleFrameRate = 1000;

/// @return 0 when it is not known.
double frameRateOf(const AVStream& stream) {
    for (const AVRational rate : {stream.avg_frame_rate, stream.r_frame_rate}) {
        if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < kImplausibleFrameRate) return av_q2d(rate);
    }
    return 0;
}

bool isOgg(const AVFormatContext& file) {
    return file.iformat == av_find_input_format("ogg");
}

/// The container's time that the file's tracks show as 0.
int64_t originOf(const AVFormatContext& file) {
    // Ogg counts each stream's samples from 0. Where its first sound lies tells only how much of it was lost.
    if (isOgg(file)) return 0;
    // What lies before 0 only primes a decoder. An unknown start is negative too.
    return boundedTime(std::max<int64_t>(file.start_time, 0));
}

/// Counts from the origin, as the samples' times do: a track that starts late lasts until it ends. The sound's
/// decoder fills any wait before it with silence; a picture's wait counts beyond jitter, except in Ogg, whose times
/// count samples and do not jitter.
/// @return no more than 0 when it is not known.
int64_t durationOf(const AVFormatContext& file, const AVStream& stream, int64_t origin) {
    if (stream.duration <= 0) return boundedTime(file.duration);
    const int64_t duration = toMicroseconds(stream.duration, stream.time_base);
    // ASF gives every stream the duration of the whole file.
    if (stream.start_time == AV_NOPTS_VALUE || file.iformat == av_find_input_format("asf")) return duration;
    const int64_t wait = toMicroseconds(stream.start_time, stream.time_base) - origin;
    const bool countsAnyWait = isOgg(file) || stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
    return wait > (countsAnyWait ? 0 : kLongestJitter) ? boundedTime(wait + duration) : duration;
}

int32_t clockwiseRotationOf(const AVStream& stream) {
    const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
    const double anticlockwise =
        matrix != nullptr ? av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix)) : 0;
    if (std::isnan(anticlockwise)) return 0;
    const long quarterTurns = std::lround(-anticlockwise / 90);
    return static_cast<int32_t>((quarterTurns + 4) % 4 * 90);
}

void describeVideo(Track& track, const AVStream& stream) {
    MetaData& format = *track.format;
    format.setInt32(kKeyWidth, stream.codecpar->width);
    format.setInt32(kKeyHeight, stream.codecpar->height);
    format.setInt32(kKeyRotation, clockwiseRotationOf(stream));
    const double rate = frameRateOf(stream);
    if (std::lround(rate) == 0) return;
    format.setInt32(kKeyFrameRate, static_cast<int32_t>(std::lround(rate)));
    track.reorderDelay = std::llround(stream.codecpar->video_delay * (kMicroseconds.den / rate));
}

void describeAudio(MetaData& format, const AVStream& stream) {
    format.setInt32(kKeySampleRate, stream.codecpar->sample_rate);
    format.setInt32(kKeyChannelCount, deliveredChannels(stream.codecpar->ch_layout.nb_channels));
    format.setInt32(kKeyAudioPCMFormat, AUDIO_FORMAT_PCM_16_BIT);
}

bool isEncrypted(const AVStream& stream) {
    constexpr uint32_t kProtectedEntries[] = {MKTAG('e', 'n', 'c', 'v'), MKTAG('e', 'n', 'c', 'a'),
                                              MKTAG('d', 'r', 'm', 'i'), MKTAG('d', 'r', 'm', 's'),
                                              MKTAG('a', 'a', 'v', 'd')};
    return std::count(std::begin(kProtectedEntries), std::end(kProtectedEntries), stream.codecpar->codec_tag) > 0 ||
           av_stream_get_side_data(&stream, AV_PKT_DATA_ENCRYPTION_INIT_INFO, nullptr) != nullptr ||
           av_dict_get(stream.metadata, "enc_key_id", nullptr, 0) != nullptr;
}

}  // namespace

bool isTrack(const AVFormatContext& file, const AVStream& stream) {
    // libavformat times a track whose media header gives a time scale of 0 in whole seconds, which would make a
    // frozen picture or noise of it.
    if (file.iformat == av_find_input_format("mov") && stream.time_base.num == 1 && stream.time_base.den == 1) {
        return false;
    }
    const AVMediaType type = stream.codecpar->codec_type;
    return type == AVMEDIA_TYPE_AUDIO ||
           (type == AVMEDIA_TYPE_VIDEO && (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0);
}

Track describeTrack(const AVFormatContext& file, const AVStream& stream) {
    Track track{
        .streamIndex = stream.index,
        .isAudio = stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO,
        .isPcm = isPcm(stream.codecpar->codec_id),
        .timeBase = stream.time_base,
        .origin = originOf(file),
        .reorderDelay = 0,
        .format = new MetaData,
    };
    MetaData& format = *track.format;
    format.setCString(kKeyMIMEType, mimeTypeOf(*stream.codecpar).c_str());
    if (const int64_t duration = durationOf(file, stream, track.origin); duration > 0) {
        format.setInt64(kKeyDuration, duration);
    }
    if (track.isAudio) {
        describeAudio(format, stream);
    } else {
        describeVideo(track, stream);
    }
    attachCodecParameters(format, *stream.codecpar);
    if (isOgg(file) && stream.codecpar->codec_id == AV_CODEC_ID_VORBIS) {
        markTimedByPages(format);
    }
    return track;
}

bool isEncrypted(Demuxer& demuxer) {
    const AVPacket* first = demuxer.peek();
    if (first != nullptr && av_packet_get_side_data(first, AV_PKT_DATA_ENCRYPTION_INFO, nullptr) != nullptr) {
        return true;
    }
    const auto streams = demuxer.streams();
    return av_dict_get(demuxer.context().metadata, "ASF_Protection_Type", nullptr, 0) != nullptr ||
           std::any_of(streams.begin(), streams.end(), [](const AVStream* stream) { return isEncrypted(*stream); });
}

}  // namespace nuvorel::host
