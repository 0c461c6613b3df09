/*
 * Checks the caller's parameters, turns them into an AACEncConfig and builds an encoder instance
 * in memory the caller provides. AACEncoderGetMem tells the size of the persistent block,
 * AACEncoderSetConfig fills the configuration, and AACEncInit constructs the instance from it
 * without checking it again. AACEncoderInit joins the last two steps for low-complexity streams.
 */
#include <new>

#include "common/transform.h"
#include "common/windows.h"
#include "encoder/instance.h"
#include "encoder/rate_loop.h"
#include "encoder/tns.h"

using namespace nuvorel::aac;

namespace {

constexpr int16_t kMpeg2LcProfile = 1;

bool isChannelCount(int32_t channels) {
    return channels >= 1 && channels <= kMaxChannels;
}

bool isObjectSelector(int32_t selector) {
    return selector == AACENC_OBJECT_LC || selector == AACENC_OBJECT_ER_LC;
}

/// Mono is one single element, stereo one pair whose channels choose their windows apart.
void AACEnc_GetChannelInfo(std::span<AACEncChannelInfo> channels, bool useLfe) {
    const bool isPair = channels.size() == 2;
    for (size_t index = 0; index < channels.size(); ++index) {
        AACEncChannelInfo& info = channels[index];
        info.present = true;
        info.inPair = isPair;
        info.leftOfPair = isPair && index == 0;
        info.pairedChannel = info.leftOfPair ? 1 : 0;
        info.lfe = useLfe && !isPair;
    }
}

}  // namespace

// The block holds the instance and behind it two frames of 16-bit samples per channel, 4096 bytes
// for mono and 8192 for stereo. AACEncInit relies on the same layout. Negative results are errors.
int32_t AACEncoderGetMem(int32_t channels, int32_t objectSelector) {
    if (!isChannelCount(channels)) return -1;
    if (!isObjectSelector(objectSelector)) return -2;
    return kInstanceBytes + channels * 2 * static_cast<int32_t>(sizeof(SampleFrame));
}

int32_t AACEncoderSetConfig(AACEncConfig* config, int32_t mpegVersion, int32_t objectSelector, int32_t sampleRate,
                            int32_t channels, int32_t bitRate, int32_t headerType, int32_t bandwidth, int32_t useTns,
                            int32_t, int32_t, int32_t) {
    const bool isMpeg2 = mpegVersion == 2;
    if (!isMpeg2 && mpegVersion != 4) return AACENC_BAD_VERSION;
    // As an unsigned number a negative type is huge, so one comparison rejects both ends.
    if (static_cast<uint32_t>(headerType) > TOLV_AACENC_HEADER_RAW) return AACENC_BAD_FORMAT;
    if (!isMpeg2 && !isObjectSelector(objectSelector)) return AACENC_BAD_FORMAT;
    if (sampleRate < kLowestSampleRate || sampleRate > kHighestSampleRate) return AACENC_BAD_SAMPLE_RATE;
    if (!isChannelCount(channels)) return AACENC_BAD_CHANNELS;
    // The limit does not grow with the channels, because the frame coder grants the whole rate to
    // each of them. Up to here *config is untouched, so a rejected call leaves it as it was.
    if (bitRate < kLowestBitRate || bitRate > kMaxBitsPerSample * sampleRate) return AACENC_BAD_BIT_RATE;

    *config = {};
    config->id = isMpeg2;
    config->errorResilient = !isMpeg2 && objectSelector == AACENC_OBJECT_ER_LC;
    // An ADTS profile is the MPEG-4 object type minus 1. MPEG-2 stores the profile itself, and the
    // header writer subtracts only for MPEG-4.
    config->objectType = isMpeg2 ? kMpeg2LcProfile : int16_t{config->errorResilient ? kErAacLc : kAacLc};
    config->useTns = static_cast<int16_t>(useTns);
    config->headerType = static_cast<uint16_t>(headerType);
    config->requestedBandwidth = static_cast<int16_t>(bandwidth);
    config->bitRate = bitRate;
    config->channels = static_cast<int16_t>(channels);
    config->sampleRate = sampleRate;
    config->bandwidth = bandwidth;
    config->frameLength = kFrameLength;
    // Both window shapes lead to the sine slopes, so either value of windowShape picks the same
    // window.
    config->longWindow[0] = config->longWindow[1] = AACEnc_sin_long_fixed.data();
    config->shortWindow[0] = config->shortWindow[1] = AACEnc_sin_short_fixed.data();
    config->longSine = AACEnc_sine_array_2048.data();
    config->longCosine = AACEnc_cosine_array_2048.data();
    config->shortSine = AACEnc_sine_array_256.data();
    config->shortCosine = AACEnc_cosine_array_256.data();
    return AACENC_CONFIGURED;
}

int32_t AACEncInit(const AACEncConfig* config, void* persistent, void* scratch) {
    AACEncInstance& instance = *new (persistent) AACEncInstance;
    instance.config = *config;
    instance.rateIndex = aacenc_GetSRIndex(config->sampleRate);
    // The instance keeps this pointer, so the scratch block must stay in place for as long as the
    // instance is used.
    instance.scratch = new (scratch) EncoderScratch;
    AACEnc_GetChannelInfo(std::span(instance.channelInfo).first(config->channels), config->useLfe != 0);

    auto* history = reinterpret_cast<SampleFrame*>(static_cast<std::byte*>(persistent) + kInstanceBytes);
    for (int channel = 0; channel < config->channels; ++channel) {
        // Zeroed history makes the first transforms see silence before the first sample.
        instance.inputs[channel].older = new (history++) SampleFrame{};
        instance.inputs[channel].newer = new (history++) SampleFrame{};
        AACEnc_TnsInit(instance.streams[channel].tns, instance.rateIndex);
        AACEnc_QuantizeInit(instance.streams[channel], instance.scratch->quantised[channel]);
    }
    return AACENC_CONFIGURED;
}

int32_t AACEncoderInit(void* persistent, const AACEncConfigView* view, void* scratch) {
    AACEncConfig config;
    const int32_t result =
        AACEncoderSetConfig(&config, view->mpegVersion, AACENC_OBJECT_LC, view->sampleRate, view->channels,
                            view->bitRate, view->headerType, kBandwidth, view->useTns, 0, 0, 0);
    return result == AACENC_CONFIGURED ? AACEncInit(&config, persistent, scratch) : result;
}
