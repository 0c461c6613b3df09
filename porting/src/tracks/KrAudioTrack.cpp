/*
 * Opens a file's audio stream and hands out its samples as PCM, cutting six channels down to two.
 * init chooses the stream and sets decoder_ to a codec or, for raw audio, to the stream source
 * itself, so decodeAFrame reads both alike. Format values go through takeRateAndChannels, at
 * opening and after a format change, which keeps info_ and downMix_ in step. Most calls check
 * first that the track is open or closed; getMediaProperties works on a file of its own and needs
 * neither.
 */
#include "tracks/KrAudioTrack.h"

#include <cstring>
#include <span>
#include <utility>

#include "nuvorel/KrCommonTrack.h"

using namespace android;

iKrTrack* iKrTrack::getAudioTrackObject() {
    return new nuvorel::KrAudioTrack;
}

namespace nuvorel {
namespace {

constexpr uint32_t kSurroundChannels = 6;
constexpr uint32_t kStereoChannels = 2;

/// Keeps the first two channels of every whole 16-bit sample frame, in place. @return the bytes left.
size_t downMix6ChTo2Ch(std::span<uint8_t> pcm) {
    constexpr size_t kInBytes = kSurroundChannels * sizeof(int16_t);
    constexpr size_t kOutBytes = kStereoChannels * sizeof(int16_t);
    // A partial frame at the end is dropped: 30 bytes hold 2 whole frames of 12, which leave 8
    // bytes.
    const size_t frames = pcm.size() / kInBytes;
    LOG_VERBOSE("KrAudioTrack::downMix6ChTo2Ch() remainingBytes %d", static_cast<int>(frames * kInBytes));
    // The target never runs ahead of the source, so going upwards overwrites no unread frame.
    // Frame 0 is copied onto itself, which memmove allows and memcpy does not.
    for (size_t i = 0; i < frames; ++i) std::memmove(&pcm[i * kOutBytes], &pcm[i * kInBytes], kOutBytes);
    LOG_VERBOSE("KrAudioTrack::downMix6ChTo2Ch() outSize %d", static_cast<int>(frames * kOutBytes));
    return frames * kOutBytes;
}

}  // namespace

KrAudioTrack::KrAudioTrack(std::chrono::milliseconds patience)
    : StreamTrack("KrAudioTrack", StreamKind::kAudio, patience) {
    reset();
}

void KrAudioTrack::reset() {
    resetPosition();
    info_ = {};
    info_.codecType = KR_AUDIO_CODEC_INVALID;
    info_.pcmFormat = KR_PCM_16_BIT;
    downMix_ = false;
    // Stagefright needs its sniffers registered before it can recognise a file's container.
    DataSource::RegisterDefaultSniffers();
}

uint32_t KrAudioTrack::init(const char* path) {
    const Operation operation(*this, "init");
    // This check must come before reset, which would otherwise wipe the description of a track in
    // use.
    if (!operation.findsClosed()) return kWrongState;
    reset();

    ChosenStream stream;
    if (const uint32_t result = chooseStream("init", path, &fileType_, stream); result != kSuccess) return result;
    describeAudio(*stream.format, info_);
    takePcmFormat(*stream.format);
    takeRateAndChannels(*stream.format);

    if (info_.codecType == KR_AUDIO_CODEC_RAW) {
        KrCommonTrack::connectOMXClient();  // Every open track counts as a user, with or without a codec.
        LOG_VERBOSE("KrAudioTrack::init() Audio is KR_AUDIO_CODEC_RAW");
        decoder_ = stream.source;
    } else {
        if (const uint32_t result = createDecoder(stream.source); result != kSuccess) return result;
        // What the decoder puts out may differ from what the container declares, so its values are
        // taken last and win.
        if (const sp<MetaData> decoded = decoder_->getFormat()) {
            takePcmFormat(*decoded);
            takeRateAndChannels(*decoded);
        }
    }
    decoder_->start();
    // Set last, so that the early returns above do not leave the track marked as open.
    mState = kOpened;
    return kSuccess;
}

void KrAudioTrack::takePcmFormat(const MetaData& format) {
    // The preset stands in for a missing key, so such a stream is treated as 16-bit. A format that
    // is neither 16-bit nor 8-bit leaves info_ as it was.
    uint32_t pcmFormat = AUDIO_FORMAT_PCM_16_BIT;
    if (!takeIfPresent(format, kKeyAudioPCMFormat, pcmFormat)) {
        LOG_ERROR("mAudioDecoder::init(): finding kKeyAudioPCMFormat");
    }
    if (pcmFormat == AUDIO_FORMAT_PCM_16_BIT) {
        LOG_VERBOSE("PCM format is AUDIO_FORMAT_PCM_16_BIT");
        info_.pcmFormat = KR_PCM_16_BIT;
    } else if (pcmFormat == AUDIO_FORMAT_PCM_8_BIT) {
        LOG_VERBOSE("PCM format is AUDIO_FORMAT_PCM_8_BIT");
        info_.pcmFormat = KR_PCM_8_BIT;
    } else {
        LOG_VERBOSE("PCM format is taken as default");
    }
}

void KrAudioTrack::takeRateAndChannels(const MetaData& format) {
    takeIfPresent(format, kKeySampleRate, info_.samplingFreq);
    if (!takeIfPresent(format, kKeyChannelCount, info_.channelCount)) return;
    // Decided anew whenever a count is present. If the container says 6 but the decoder already
    // delivers 2, the second call turns the downmix off and stereo samples are not cut again.
    downMix_ = info_.channelCount == kSurroundChannels;
    if (downMix_) info_.channelCount = kStereoChannels;
}

void KrAudioTrack::followFormatChange() {
    const sp<MetaData> format = decoder_->getFormat();
    if (!format) return;
    takeRateAndChannels(*format);
    // Must follow takeRateAndChannels, because the time scale is worked out with the new sampling
    // rate.
    info_.scaleTime = timeScaleOf(*format, info_.samplingFreq);
    LOG_VERBOSE("KrAudioTrack::decodeAFrame(): samplingFreq = %d", info_.samplingFreq);
    LOG_VERBOSE("KrAudioTrack::decodeAFrame():: channelCnt = %d", info_.channelCount);
}

uint32_t KrAudioTrack::decodeAFrame(void** frame, uint32_t* time, uint32_t* size) {
    const Operation operation(*this, "decodeAFrame");
    if (!operation.findsOpen()) return kWrongState;

    ReadOptions options;
    // Clears the request as it is used, so one seek affects one read. Reading resumes at the sync
    // sample closest to mSeekTime, not necessarily at that time.
    if (std::exchange(seekPending_, false)) options = seekTo(mSeekTime, ReadOptions::SEEK_CLOSEST_SYNC);
    abandonLentBuffer();
    Sample sample = read(*decoder_, options);
    if (!sample) {
        *size = 0;
        const uint32_t result = explainMissingBuffer("decodeAFrame", sample.status);
        // The caller still gets kFormatChanged with a size of 0, and has to call again for
        // samples.
        if (result == kFormatChanged) followFormatChange();
        return result;
    }
    // Shrinks the buffer's range to the bytes kept, and must happen before lend takes the sample
    // over.
    if (downMix_) sample.buffer->set_range(sample.buffer->range_offset(), downMix6ChTo2Ch(sample.buffer->range()));
    lend(std::move(sample), frame, time, size);
    return kSuccess;
}

uint32_t KrAudioTrack::deInit() {
    const Operation operation(*this, "deInit");
    if (!operation.findsOpen()) return kWrongState;
    // The wait comes first because a lent buffer comes from the decoder that is closed next.
    awaitLentBuffer();
    closeDecoder();
    return kSuccess;
}

uint32_t KrAudioTrack::getAudioInfo(KrAudioMediaInfo* info) {
    const Operation operation(*this, "getAudioInfo");
    if (!operation.findsOpen()) return kWrongState;
    info->codecType = info_.codecType;
    info->channelCount = info_.channelCount;
    info->samplingFreq = info_.samplingFreq;
    info->duration = info_.duration;
    info->scaleTime = info_.scaleTime;
    info->pcmFormat = info_.pcmFormat;
    return kSuccess;
}

uint32_t KrAudioTrack::getMediaProperties(const char* path, KrMediaInfo* info) {
    const Operation operation(*this, "getMediaProperties");
    if (info == nullptr) return kMissingResource;
    // Marked invalid up front, so a file that fails to open leaves no stale codec types behind.
    info->video.codecType = KR_VIDEO_CODEC_INVALID;
    info->audio.codecType = KR_AUDIO_CODEC_INVALID;

    MediaFile file = mediaFile("getMediaProperties");
    krFileType type{};
    if (const uint32_t result = file.open(path, &type); result != kSuccess) return result;
    const bool found = probeAudio(file, info->audio);
    if (found) {
        LOG_VERBOSE("KrAudioTrack::getMediaProperties(): channel_cnt is %d", info->audio.channelCount);
        // Reports the layout that decodeAFrame would deliver, as takeRateAndChannels does for an
        // open track.
        if (info->audio.channelCount == kSurroundChannels) info->audio.channelCount = kStereoChannels;
        info->audio.pcmFormat = KR_PCM_16_BIT;
    }
    LOG_VERBOSE("KrAudioTrack::getMediaProperties(): clear the extractor");
    return found ? kSuccess : kNoUsableStream;
}

}  // namespace nuvorel
