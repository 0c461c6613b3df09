#include "export/output.h"

#include "tracks/Picture.h"

VT_out_file_properties VtOutFileProperties{};

namespace nuvorel {

uint64_t outputFrameBytes() {
    return PictureSize{VtOutFileProperties.outputWidth, VtOutFileProperties.outputHeight}.nv12Bytes();
}

uint32_t outputAudioFrameSamples() {
    switch (VtOutFileProperties.acodec_type) {
        case VT_AUDIO_AMR_NB: return kAmrFrameSamples;
        case VT_AUDIO_AAC: return kAacFrameSamples * VtOutFileProperties.channel_cnt;
        case VT_AUDIO_MPEG: return kMpegAudioFrameSamples * VtOutFileProperties.channel_cnt;
        default: return 0;
    }
}

bool isSoundScene() {
    return VtOutFileProperties.soundScene == 1;
}

}  // namespace nuvorel
