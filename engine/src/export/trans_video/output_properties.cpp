/*
 * Turns an export request and the audio of the first clip into VtOutFileProperties, the shared
 * description that the encoder and writer set-up read. VT_getTrascodeInfo probes the clip, fills
 * in the description and then checks or prepares the video codec. For H.264 it runs a short-lived
 * encoder to get the parameter sets, which convertH264HeadersToKRstruct splits into
 * g_st_h264_decode_info for the writer. The description has to be stored before that encoder is
 * asked, because encoderSettings reads its size, rate and bitrate from there.
 */
#include <algorithm>
#include <array>
#include <memory>
#include <span>

#include "export/output.h"
#include "export/trans_video/video_encoder.h"
#include "nuvorel/iKrEncoderTrack.h"
#include "nuvorel/iKrSbUtil.h"
#include "nuvorel/trans_video.h"
#include "nuvorel/write_mp4header.h"
#include "services/heap.h"

using namespace nuvorel;

// Filled by convertH264HeadersToKRstruct. A sequenceParameterSetLength of 0 means that no sets
// have been fetched, and set_h264_config_info_RE_codec then hands nothing to the writer.
h264_decode_info g_st_h264_decode_info{};

namespace {

// Ticks per second: at 30 frames per second one frame lasts 3000 ticks.
constexpr uint32_t kVideoTimeScale = 90000;
// The four-byte H.264 start code. It is as long as the length field that later replaces it, so the
// sets need not move.
constexpr std::array<char, 4> kStartCode = {0, 0, 0, 1};

/// @return the file's audio, with a rate of 0 when it has none; that of a sound scene when it cannot be probed.
KrAudioMediaInfo probeAudio(const char* path) {
    // Zero-filled, so a rate that the probe does not set stays 0, which VT_getTrascodeInfo takes
    // as no audio.
    KrMediaInfo info{};
    iKrSbUtil* utility = iKrSbUtil::getObject();
    if (utility == nullptr || utility->getFileInfo(path, &info) != kSuccess) {
        info.audio.samplingFreq = 44100;
        info.audio.channelCount = 2;
    }
    iKrSbUtil::delObject(utility);
    return info.audio;
}

// Builds the description from a fresh object, so fields that the request does not cover, such as
// volBuffer and video_orientation, return to their initial values. The audio time scale equals the
// sampling rate, which makes one tick one sample. For a six-channel source, AAC gives two channels
// and an aud_bitrate of 64, while AMR gives one channel, an aud_bitrate of 8 and kAmrSampleRate.
VT_out_file_properties describeOutput(const VT_file_properties& request, const KrAudioMediaInfo& source) {
    VT_out_file_properties output{};
    output.vcodec_type = output.videoHeader.u32CodecType = request.vcodec_type;
    output.res_type = request.res_type;
    output.vid_bitrate = request.vid_bitrate;
    output.framerate = request.framerate;
    output.outputWidth = request.outputWidth;
    output.outputHeight = request.outputHeight;
    output.VideoTimeScale = kVideoTimeScale;
    output.soundScene = request.soundScene;

    const bool speech = request.acodec_type == VT_AUDIO_AMR_NB;
    const uint32_t sourceChannels = source.channelCount == 6 ? 2 : source.channelCount;  // as the track delivers them
    output.acodec_type = request.acodec_type;
    output.aud_bitrate = speech ? 8 : 64;
    output.sampling_frequency = output.AudioTimeScale = speech ? kAmrSampleRate : source.samplingFreq;
    // The file names the rate of its samples, so a rate that AAC lacks is converted to one that it has.
    if (request.acodec_type == VT_AUDIO_AAC) {
        output.sampling_frequency = output.AudioTimeScale = nearestAacSampleRate(source.samplingFreq);
    }
    output.channel_cnt = speech ? 1 : sourceChannels;
    return output;
}

struct Field {
    const char* name;
    uint32_t value;
};

void logFields(const char* record, std::initializer_list<Field> fields) {
    for (const Field& field : fields) printf_wy("%s.%s is %d", record, field.name, field.value);
}

void logOutput(const VT_out_file_properties& output) {
    logFields("VtOutFileProperties", {
                                         {"aud_bitrate", output.aud_bitrate},
                                         {"vid_bitrate", output.vid_bitrate},
                                         {"sampling_frequency", output.sampling_frequency},
                                         {"channel_cnt", output.channel_cnt},
                                         {"framerate", output.framerate},
                                         {"outputWidth", output.outputWidth},
                                         {"outputHeight", output.outputHeight},
                                         {"video_orientation", output.video_orientation},
                                         {"acodec_type", output.acodec_type},
                                         {"vcodec_type", output.vcodec_type},
                                         {"AudioTimeScale", output.AudioTimeScale},
                                         {"VideoTimeScale", output.VideoTimeScale},
                                         {"res_type", output.res_type},
                                     });
}

void logH264Record(const h264_decode_info& record) {
    logFields("g_st_h264_decode_info", {
                                           {"configurationVersion", record.configurationVersion},
                                           {"AVCProfileIndication", record.AVCProfileIndication},
                                           {"profile_compatibility", record.profile_compatibility},
                                           {"AVCLevelIndication", record.AVCLevelIndication},
                                           {"lengthSizeMinusOne", record.lengthSizeMinusOne},
                                           {"numOfSequenceParameterSets", record.numOfSequenceParameterSets},
                                           {"sequenceParameterSetLength", record.sequenceParameterSetLength},
                                           {"numOfPictureParameterSets", record.numOfPictureParameterSets},
                                           {"pictureParameterSetLength", record.pictureParameterSetLength},
                                       });
}

/// The encoder track drops its configuration on the way to the first frame, so a second encoder is asked for it.
uint32_t fetchParameterSets() {
    constexpr uint64_t kLeastRoom = 4096;  // a tiny picture is smaller than its parameter sets
    auto headers = HeapArray<char>::zeroed(std::max(outputFrameBytes(), kLeastRoom));
    // Shuts the encoder down before deleting it. The unique_ptr calls this on each return and
    // skips it when no encoder was created.
    const auto release = [](iKrEncoderTrack* encoder) {
        encoder->deInit();
        iKrEncoderTrack::delTrackObject(encoder);
    };
    const std::unique_ptr<iKrEncoderTrack, decltype(release)> encoder(iKrEncoderTrack::getVideoEncoderObject(),
                                                                      release);
    if (!headers || !encoder) {
        printf_wy("memory allocation failure");
        return kOutOfMemory;
    }

    // Comes from the same description as the export's own encoder, so the sets match its size,
    // rate and bitrate. Only the sync interval can differ: a sound scene uses 3 here and 90 in
    // VT_Init_AVencoder.
    KrVideoMediaInfo settings = encoderSettings(isSoundScene() ? 3 : 1);
    uint32_t size = 0;
    const uint32_t result = encoder->generateCodecSpecificInfo(settings, headers.data(), &size);
    // If the encoder reports success but leaves `size` at 0, the conversion rejects it as too
    // short.
    return result == kSuccess ? convertH264HeadersToKRstruct(headers.data(), size) : result;
}

// Looks up one side among the five standard H.263 picture sizes, from 128x96 to 1408x1152. Width
// and height are tested by separate calls.
bool isH263Side(const char* name, uint32_t value, const std::array<uint32_t, 5>& allowed) {
    const bool found = std::find(allowed.begin(), allowed.end(), value) != allowed.end();
    if (!found) printf_wy("invalid %s for h263 encoder %d", name, value);
    return found;
}

}  // namespace

// Sets `*configured` only on success. VtOutFileProperties is overwritten before the codec checks,
// so after a failure it already describes the rejected request.
uint32_t VT_getTrascodeInfo(VT_file_properties* request, const char* firstPath, uint8_t* configured) {
    const KrAudioMediaInfo source = probeAudio(firstPath);
    // Changes the caller's request too. AMR takes its rate from kAmrSampleRate, so the output does
    // not inherit the source rate of 0.
    if (source.samplingFreq == 0) request->acodec_type = VT_AUDIO_AMR_NB;
    VT_out_file_properties& output = VtOutFileProperties;
    output = describeOutput(*request, source);
    logOutput(output);

    if (output.vcodec_type == VT_VIDEO_H264) {
        CreateH264VolStruct(&output.videoHeader, output.outputWidth, output.outputHeight, 30);
        if (const uint32_t result = fetchParameterSets(); result != kSuccess) return result;
        printf_wy("VT_getTrascodeInfo end 1");
    } else if (output.vcodec_type == VT_VIDEO_H263) {
        if (!isH263Side("width", output.outputWidth, {128, 176, 352, 704, 1408}) ||
            !isH263Side("height", output.outputHeight, {96, 144, 288, 576, 1152})) {
            return kBadArgument;
        }
    }
    printf_wy("VT_getTrascodeInfo end");
    *configured = 1;
    return kSuccess;
}

// Expects a four-byte start code, the sequence set, a second four-byte start code and the picture
// set. It copies both sets into the record and then turns the buffer into length-prefixed form in
// place. For sets of 10 and 4 bytes, `size` is 22, and the start codes at offsets 0 and 14 become
// the lengths 10 and 4.
uint32_t convertH264HeadersToKRstruct(char* headers, uint32_t size) {
    constexpr size_t kLeastSequenceSet = 4;  // its header, and the three bytes that the record repeats
    // At least 8 bytes are needed, so that the search below starts inside the buffer or at its
    // end.
    if (headers == nullptr || size < kStartCode.size() + kLeastSequenceSet) return kConfigurationFailed;
    char* const end = headers + size;
    char* const first = headers + kStartCode.size();
    // Starting four bytes into the set guarantees that bytes 1 to 3, read further down, belong to
    // it.
    char* const secondCode = std::search(first + kLeastSequenceSet, end, kStartCode.begin(), kStartCode.end());
    if (secondCode == end) return kConfigurationFailed;

    const std::span sequenceSet(first, secondCode);
    const std::span pictureSet(secondCode + kStartCode.size(), end);
    // The record holds each set in an array of fixed size, so a longer one must be refused before
    // copying. Failures return before the record is touched, which keeps its earlier content.
    if (pictureSet.empty() || std::max(sequenceSet.size(), pictureSet.size()) > kH264ParameterSetBytes) {
        return kConfigurationFailed;
    }

    h264_decode_info& record = g_st_h264_decode_info;
    // Clears the record so that a shorter set leaves no bytes of a longer earlier one behind it.
    record = {};
    record.configurationVersion = 1;
    // The record stores the length size less one: 3 stands for the four-byte lengths written
    // below.
    record.lengthSizeMinusOne = 3;
    record.numOfSequenceParameterSets = record.numOfPictureParameterSets = 1;
    record.sequenceParameterSetLength = static_cast<uint32_t>(sequenceSet.size());
    record.pictureParameterSetLength = static_cast<uint32_t>(pictureSet.size());
    std::copy(sequenceSet.begin(), sequenceSet.end(), record.sequenceParameterSetNALUnit);
    std::copy(pictureSet.begin(), pictureSet.end(), record.pictureParameterSetNALUnit);
    // Byte 0 is the NAL unit header; profile, compatibility flags and level follow it. A set that
    // starts 67 42 00 1E in hex gives profile 66, flags 0 and level 30, which is level 3.0.
    record.AVCProfileIndication = record.sequenceParameterSetNALUnit[1];
    record.profile_compatibility = record.sequenceParameterSetNALUnit[2];
    record.AVCLevelIndication = record.sequenceParameterSetNALUnit[3];
    logH264Record(record);

    // Overwrites only the start codes, since both sets lie behind their four bytes.
    write_4_bytes_buf(headers, record.sequenceParameterSetLength);
    write_4_bytes_buf(secondCode, record.pictureParameterSetLength);
    return kSuccess;
}

// Hands out a copy of the last converted record, which is all zeros before the first conversion.
// The size arguments have no influence.
uint32_t get_h264_enc_info(h264_decode_info* out, uint32_t /*width*/, uint32_t /*height*/) {
    *out = g_st_h264_decode_info;
    return kSuccess;
}
