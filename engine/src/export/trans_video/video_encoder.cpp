/*
 * Sets up, feeds and closes the encoder tracks of an export. VT_Init_AVencoder configures the
 * video encoder from VtOutFileProperties and arms Write_VOL, frames then go in through
 * VT_Encode_Video_Frame, and the closing calls end the input, wait for the thread and shut the
 * encoder down.
 */
#include "export/trans_video/video_encoder.h"

#include <utility>

#include "export/output.h"
#include "export/trans_video/writer.h"
#include "export/transcode_framework/control.h"
#include "nuvorel/KrEncoderThread.h"
#include "nuvorel/iKrEncoderTrack.h"
#include "nuvorel/trans_video.h"
#include "nuvorel/wys_util.h"

using namespace nuvorel;

namespace {

/// Seconds between sync frames. A sound scene hardly changes, so it needs hardly any.
constexpr uint32_t kSyncInterval = 1;
constexpr uint32_t kSoundSceneSyncInterval = 90;

// The order matters: the null frame goes in before the join, and the encoder is shut down only
// after its thread has ended. A missing encoder counts as closed, so this can follow a set-up that
// failed early.
uint32_t closeEncoder(iKrEncoderTrack* encoder, pthread_t& thread) {
    if (encoder == nullptr) return kSuccess;
    encoder->storeInputFrame(nullptr, 0, 0);
    if (thread != pthread_t{}) {
        printf_wy("waiting for thread to release");
        // Clears the shared handle as it is joined, so a second close does not join the same
        // thread again.
        pthread_join(std::exchange(thread, {}), nullptr);
        printf_wy("thread release complete");
    }
    return encoder->deInit();
}

}  // namespace

KrVideoMediaInfo nuvorel::encoderSettings(uint32_t syncInterval) {
    const VT_out_file_properties& output = VtOutFileProperties;
    KrVideoMediaInfo settings{};
    switch (output.vcodec_type) {
        case VT_VIDEO_MPEG4: settings.codecType = KR_VIDEO_CODEC_MPEG4; break;
        case VT_VIDEO_H263: settings.codecType = KR_VIDEO_CODEC_H263; break;
        // Any codec other than MPEG-4 and H.263 is set up as H.264.
        default: settings.codecType = KR_VIDEO_CODEC_H264;
    }
    settings.inputWidth = output.outputWidth;
    settings.inputHeight = output.outputHeight;
    settings.frameRate = output.framerate;
    settings.bitrate = output.vid_bitrate;
    settings.videoOrientation = output.video_orientation;
    settings.iFrameInterval = syncInterval;
    return settings;
}

uint32_t VT_Init_AVencoder(const char* /*outputPath*/, WY_ContextInfo* context) {
    printf_wy("VT_Init_AVencoder Enter\n");
    if (takeStopToken()) return kStopped;
    KrVideoMediaInfo settings = encoderSettings(isSoundScene() ? kSoundSceneSyncInterval : kSyncInterval);
    const uint32_t result = context->videoEncoder->init(settings);
    // Makes the next non-empty video sample carry the decoder configuration to the writer first.
    Write_VOL = true;
    printf_wy("VT_Init_AVencoder Exit\n");
    return result;
}

uint32_t VT_Encode_Video_Frame(char* frame, char* /*outBuffer*/, uint32_t* /*outSize*/, WY_ContextInfo* context,
                               uint32_t timeStamp) {
    // Only queues the frame; `outBuffer` and `outSize` stay untouched, so no encoded data comes
    // back here.
    return context->videoEncoder->storeInputFrame(frame, timeStamp, 0);
}

uint32_t VT_Dinit_Vencoder(WY_ContextInfo* context) {
    return closeEncoder(context->videoEncoder, threadID);
}

uint32_t VT_Dinit_Aencoder(WY_ContextInfo* context) {
    return closeEncoder(context->audioEncoder, audiothreadID);
}

uint32_t VT_Dinit_Vdecoder() {
    return kSuccess;
}
