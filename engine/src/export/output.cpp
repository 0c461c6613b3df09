/*
 * Works out the output's picture size and audio frame length from the global export properties,
 * read afresh on each call, and matches sample rates to those of AAC.
 */
#include "export/output.h"

#include <algorithm>
#include <cmath>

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
        // Two channels give 1152 * 2 = 2304.
        case VT_AUDIO_MPEG: return kMpegAudioFrameSamples * VtOutFileProperties.channel_cnt;
        default: return 0;
    }
}

// Between 24000 and 32000, a rate of 27800 is closer to 24000 by difference but to 32000 by ratio.
// A rate of 0 has no ratio and gives 0.
uint32_t nearestAacSampleRate(uint32_t rate) {
    // By ratio, the measure of pitch.
    const auto distance = [=](uint32_t candidate) { return std::abs(std::log(static_cast<double>(candidate) / rate)); };
    return rate == 0 ? 0 : *std::ranges::min_element(TOLV_AACENC_SAMPLE_RATES, {}, distance);
}

bool isAacSampleRate(uint32_t rate) {
    return std::ranges::find(TOLV_AACENC_SAMPLE_RATES, rate) != std::end(TOLV_AACENC_SAMPLE_RATES);
}

bool isSoundScene() {
    return VtOutFileProperties.soundScene == 1;
}

}  // namespace nuvorel
