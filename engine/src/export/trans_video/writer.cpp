// Opening, feeding and closing the container writer, for an export and for the audio-only entries.
#include "export/trans_video/writer.h"

#include <utility>

#include "export/output.h"
#include "export/transcode_framework/control.h"
#include "nuvorel/audio_only.h"
#include "nuvorel/trans_video.h"
#include "nuvorel/writer_3gp_RE.h"
#include "nuvorel/wys_util.h"
#include "services/text.h"

using namespace nuvorel;

bool nuvorel::Write_VOL = false;

namespace {

constexpr uint32_t kApplicationId = 2;
// The MPEG-4 audio object type of AAC-LC.
constexpr uint32_t kAacLowComplexity = 2;

// An unlisted resolution gives class 0; VT_Init_Writer_RE passes the exact width and height along
// in either case.
uint32_t resolutionClassOf(uint32_t resolution) {
    switch (resolution) {
        case VT_RESOLUTION_176X144: return RW_RESOLUTION_176X144;
        case VT_RESOLUTION_320X240: return RW_RESOLUTION_320X240;
        case VT_RESOLUTION_640X480: return RW_RESOLUTION_640X480;
        case VT_RESOLUTION_720X480: return RW_RESOLUTION_720X480;
        case VT_RESOLUTION_1280X720: return RW_RESOLUTION_1280X720;
        case VT_RESOLUTION_1920X1080: return RW_RESOLUTION_1920X1080;
        default: return 0;
    }
}

// RW_CODEC_NONE makes VT_Init_Writer_RE declare the file to have no video track.
rw_codec_type videoCodecOf(uint32_t codec) {
    switch (codec) {
        case VT_VIDEO_MPEG4: return RW_CODEC_MPEG4;
        case VT_VIDEO_H263: return RW_CODEC_H263;
        case VT_VIDEO_H264: return RW_CODEC_H264;
        default: return RW_CODEC_NONE;
    }
}

/// @return the properties of a file that has only an audio track; none either for a codec that the writer lacks.
writer_properties withAudio(uint32_t codec) {
    writer_properties properties{};
    if (codec == VT_AUDIO_AAC) properties.audioCodec = RW_CODEC_AAC;
    if (codec == VT_AUDIO_AMR_NB) properties.audioCodec = RW_CODEC_AMR_NB;
    // Derived from the codec, so the two fields cannot disagree.
    properties.audioPresent = properties.audioCodec != RW_CODEC_NONE;
    properties.audioTimeScale = VtOutFileProperties.AudioTimeScale;
    return properties;
}

// Overwrites `*writer` in both cases, with null when creation fails.
bool createWriter(writer_info** writer) {
    rw_app_info application{.applicationId = kApplicationId, .temporaryDirectory = {}};
    copyText(application.temporaryDirectory, kTemporaryDirectory);
    uint32_t error = 0;
    *writer = get_instance_writer_RE(application, &error);
    if (*writer == nullptr) printf_wy("\n\nerr_writer ==== %d\n\n", error);
    return *writer != nullptr;
}

/// `caller` tells the log lines apart.
uint32_t openFile(const char* caller, const char* path, const writer_properties& properties, writer_info* writer) {
    // A failure here does not delete the writer. It stays with the caller, who still has to pass
    // it to VT_dinit_writer_RE.
    if (init_writer_RE(path, &properties, writer) == 0) {
        printf_wy("%s: init_writer_RE fail\n", caller);
        return kWriterNotCreated;
    }
    const VT_out_file_properties& output = VtOutFileProperties;
    // Only AAC needs its object type, rate and channel count described to the writer; for another
    // codec the call is skipped and the file counts as described.
    const bool described = properties.audioCodec != RW_CODEC_AAC ||
                           set_audio_properties_RE(kAacLowComplexity, output.sampling_frequency, output.channel_cnt, 0,
                                                   0, 0, {}, 0, writer) != 0;
    return described ? kSuccess : kWriterNotCreated;
}

// Looks for a stop between creating the writer and opening the file, so a stopped call never
// passes the path to init_writer_RE.
uint32_t openUnlessStopped(const char* caller, const char* path, const writer_properties& properties,
                           writer_info** writer) {
    if (!createWriter(writer)) return kWriterNotCreated;
    if (!takeStopToken()) return openFile(caller, path, properties, *writer);
    // Leaves the caller's pointer null, which VT_write_info_RE and VT_dinit_writer_RE accept as
    // nothing to do.
    delete_instance_writer_RE(std::exchange(*writer, nullptr));
    return kStopped;
}

// MPEG-4 hands over the header found inside volBuffer at u32StartOffset and fails without that
// buffer. H.264 hands over the parameter set record, and other codecs have nothing to send.
bool handOverConfiguration(writer_info* writer) {
    const VT_out_file_properties& output = VtOutFileProperties;
    if (output.vcodec_type == VT_VIDEO_MPEG4) {
        const VolStruct& header = output.videoHeader;
        return output.volBuffer != nullptr &&
               set_video_vol_RE_codec(output.volBuffer + header.u32StartOffset, header.u32DataLen, writer) != 0;
    }
    return output.vcodec_type != VT_VIDEO_H264 || set_h264_config_info_RE_codec(writer) != 0;
}

}  // namespace

uint32_t VT_Init_Writer_RE(const char* outputPath, enumAudVidType type, writer_info** writer) {
    printf_wy("Inside Init_Writer_RE\n");
    const VT_out_file_properties& output = VtOutFileProperties;
    // Video-only output starts from empty properties, so no audio track is declared whatever
    // acodec_type says.
    writer_properties properties = type == WY_VIDEO_ONLY ? writer_properties{} : withAudio(output.acodec_type);
    properties.videoCodec = videoCodecOf(output.vcodec_type);
    properties.videoPresent = properties.videoCodec != RW_CODEC_NONE;
    properties.videoTimeScale = output.VideoTimeScale;
    properties.resolutionClass = resolutionClassOf(output.res_type);
    properties.width = output.outputWidth;
    properties.height = output.outputHeight;
    return openUnlessStopped("66666666trans_video", outputPath, properties, writer);
}

uint32_t VT_Init_Writer_For_AMR_RE(const char* path, writer_info** writer) {
    // Unlike the other two opening calls, this one does not poll for a stop and so takes no token.
    // The codec is fixed to AMR, but the time scale still comes from VtOutFileProperties.
    if (!createWriter(writer)) return kWriterNotCreated;
    return openFile("trans_video555555555", path, withAudio(VT_AUDIO_AMR_NB), *writer);
}

uint32_t VT_init_writer_audio_RE(const char* path, writer_info** writer) {
    writer_properties properties = withAudio(VtOutFileProperties.acodec_type);
    // Without a codec that the writer knows, the time scale falls back to 1000 ticks per second,
    // one per millisecond.
    if (properties.audioPresent == 0) properties.audioTimeScale = 1000;
    printf_wy("Audio Init Writer Time Scale is %d\n", properties.audioTimeScale);
    return openUnlessStopped("trans_video444444444", path, properties, writer);
}

uint32_t set_video_vol_RE_codec(const char* bytes, uint32_t length, writer_info* writer) {
    // Turns the writer's status into 1 for success and 0 for failure, the form that
    // handOverConfiguration tests.
    return set_video_vol_RE(bytes, length, writer) == RW_SUCCESS;
}

uint32_t set_h264_config_info_RE_codec(writer_info* writer) {
    // No parameter sets were fetched, so there is nothing to hand over. Returning 1 lets the first
    // frame be written.
    if (g_st_h264_decode_info.sequenceParameterSetLength == 0) return 1;
    const uint32_t result = set_h264_config_info_RE(writer, g_st_h264_decode_info);
    printf_wy("\n set_h264_config_info_RE returned Ret === %d\n", result);
    return result;
}

uint32_t VT_Write_Video_Frame_RE(const char* data, uint32_t size, uint32_t duration, writer_info* writer) {
    // Refused before Write_VOL is read, so an empty sample does not use up the one hand-over of
    // the configuration.
    if (data == nullptr || size == 0) return kBadArgument;
    // The flag is cleared before the attempt, so the configuration is offered once per encoder
    // set-up, ahead of the first sample, and is not retried after a failure.
    if (std::exchange(Write_VOL, false) && !handOverConfiguration(writer)) return kWriteFailed;
    return write_video_frame_RE(data, size, duration, writer) == RW_SUCCESS ? kSuccess : kWriteFailed;
}

uint32_t VT_write_info_RE(writer_info* writer) {
    // A null writer counts as success, so a tear-down after a failed set-up adds no second error.
    // The writer itself reports success as non-zero.
    return writer == nullptr || write_info_RE(writer) != 0 ? kSuccess : kWriteFailed;
}

uint32_t VT_dinit_writer_RE(writer_info* writer) {
    if (writer == nullptr) return kSuccess;
    const bool closed = dinit_writer_RE(writer) != 0;
    // The deletion stands left of the `&&` so that it runs even when closing failed. The pointer
    // came by value, so the caller's copy must not be used afterwards.
    return delete_instance_writer_RE(writer) != 0 && closed ? kSuccess : kWriterNotClosed;
}
