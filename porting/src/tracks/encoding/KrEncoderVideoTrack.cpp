// Encodes NV12 frames to H.264 or H.263 on the platform's hardware encoder.
#include "nuvorel/KrEncoderTrack.h"
#include "nuvorel/globals.h"
#include "services/chip.h"
#include "services/heap.h"
#include "services/log.h"
#include "tracks/encoding/KrEncoderVideoSource.h"
#include "tracks/encoding/encoder_formats.h"

namespace nuvorel {
namespace {

using namespace android;

// The level is set only on chips whose name begins with msm8226. Elsewhere the key stays absent,
// which leaves the choice to the encoder.
FormatBuilder h264Format(const KrVideoMediaInfo& info) {
    FormatBuilder format = videoFormat(MEDIA_MIMETYPE_VIDEO_AVC, info, info.iFrameInterval);
    format.number(kKeyVideoProfile, OMX_VIDEO_AVCProfileBaseline);
    if (chipNameBeginsWith("msm8226")) {
        format.number(kKeyVideoLevel, OMX_VIDEO_AVCLevel31);
    } else {
        printf_wy("chipset is %s, default level selected", curr_target);
    }
    return format;
}

FormatBuilder h263Format(const KrVideoMediaInfo& info) {
    return videoFormat(MEDIA_MIMETYPE_VIDEO_H263, info, info.iFrameInterval)
        .number(kKeyVideoProfile, OMX_VIDEO_H263ProfileBaseline)
        .number(kKeyVideoLevel, OMX_VIDEO_H263Level40);
}

class KrEncoderVideoTrack final : public KrEncoderTrack, public HeapAllocated {
public:
    // Until init() is called, getMediaInfo() reports an invalid codec.
    KrEncoderVideoTrack() : KrEncoderTrack("KrEncoderVideoTrack") { info_.codecType = KR_VIDEO_CODEC_INVALID; }

    // Drops any earlier encoder and queue, then builds the format, the queue and the encoder. The
    // steps between need no checks: a format that ran out of memory is null, Create() answers it
    // with null, and startEncoder() turns that into kCodecNotCreated.
    uint32_t init(KrVideoMediaInfo& info) override {
        reset();
        LOG_VERBOSE("KrEncoderVideoTrack::init() begin");
        // Stored before the codec is checked, so getMediaInfo() reports a refused request too.
        info_ = info;
        if (info.codecType != KR_VIDEO_CODEC_H264 && info.codecType != KR_VIDEO_CODEC_H263) {
            printf_wy("KrEncoderVideoTrack::init() invalid video code type %d", info.codecType);
            return kBadArgument;
        }
        FormatBuilder format = info.codecType == KR_VIDEO_CODEC_H264 ? h264Format(info) : h263Format(info);
        format.number(kKeyEncoderD, 0).number(kKeyEncoderP, 0);
        return startEncoder(KrEncoderVideoSource::Create(format.build()));
    }

    // Uses up the encoder run: readConfiguration() ends the input and stops the encoder, so init()
    // has to be called again before real frames can be encoded.
    uint32_t generateCodecSpecificInfo(KrVideoMediaInfo& info, void* output, uint32_t* size) override {
        // The format takes its stride and height from the same two numbers, so the blank frame
        // matches the layout: 640 by 480 gives 307200 + 153600 = 460800 bytes.
        const uint64_t frameBytes = FrameSize{info.inputWidth, info.inputHeight}.bytes();
        LOG_VERBOSE("KrEncoderVideoTrack::generateCodecSpecificInfo() begin stride 1 - %d height %d size %d",
                    info.inputWidth, info.inputHeight, static_cast<int>(frameBytes));
        const uint32_t result = init(info);
        return result == kSuccess ? readConfiguration(frameBytes, output, size) : result;
    }

    uint32_t getMediaInfo(KrVideoMediaInfo* info) override {
        *info = info_;
        return kSuccess;
    }

private:
    KrVideoMediaInfo info_{};
};

}  // namespace
}  // namespace nuvorel

iKrEncoderTrack* iKrEncoderTrack::getVideoEncoderObject() {
    return new nuvorel::KrEncoderVideoTrack;
}
