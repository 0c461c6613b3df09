/*
 * Prepares an audio encoder from the caller's settings. init turns them into a format, wraps that
 * in a KrEncoderAudioSource and passes it to startEncoder. generateCodecSpecificInfo goes through
 * the same init and then reads the encoder's configuration into the caller's buffer.
 */
#include "nuvorel/KrEncoderAudioTrack.h"

#include "nuvorel/KrEncoderAudioSource.h"
#include "nuvorel/wys_util.h"
#include "services/log.h"
#include "tracks/encoding/encoder_formats.h"

using namespace nuvorel;

namespace {

/// Stands in for a frame in the configuration pass, which queues none of its bytes.
constexpr uint64_t kWorkBufferBytes = 2'764'800;

}  // namespace

KrEncoderAudioTrack::KrEncoderAudioTrack() : KrEncoderTrack("KrEncoderAudioTrack") {
    info_.codecType = KR_VIDEO_CODEC_INVALID;
    info_.pcmFormat = KR_PCM_16_BIT;
}

KrEncoderAudioTrack::~KrEncoderAudioTrack() = default;

uint32_t KrEncoderAudioTrack::getMediaInfo(KrVideoMediaInfo*) {
    return kSuccess;
}

uint32_t KrEncoderAudioTrack::getAudioMediaInfo(KrAudioMediaInfo* info) {
    *info = info_;
    return kSuccess;
}

uint32_t KrEncoderAudioTrack::init(KrMediaInfo& info) {
    reset();
    LOG_VERBOSE("KrEncoderAudioTrack::init() begin");
    info_ = info.audio;
    const char* mimeType = audioEncoderMimeType(info_.codecType);
    // An unsupported codec is refused before a source is created, but info_ already holds the new
    // settings.
    if (mimeType == nullptr) {
        printf_wy("KrEncoderAudioTrack::init() invalid video code type %d", info_.codecType);
        return kBadArgument;
    }
    // A bitrate of zero means that the value in `reserved` is used instead.
    FormatBuilder format = audioFormat(mimeType, info_, info_.bitrate != 0 ? info_.bitrate : info_.reserved);
    // Time units are single samples: at 44,100 Hz one second is 44,100 units.
    format.number(android::kKeyTimeScale, info_.samplingFreq);
    return startEncoder(KrEncoderAudioSource::Create(format.build()));
}

uint32_t KrEncoderAudioTrack::generateCodecSpecificInfo(KrMediaInfo& info, void* output, uint32_t* size) {
    const uint32_t result = init(info);
    return result == kSuccess ? readConfiguration(kWorkBufferBytes, output, size) : result;
}
