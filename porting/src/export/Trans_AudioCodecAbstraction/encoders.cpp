#include <utility>

#include "export/output.h"
#include "export/transcode_framework/control.h"
#include "nuvorel/Trans_AudioCodecAbstraction.h"
#include "nuvorel/aac_encoder.h"
#include "nuvorel/amrnb_encoder.h"
#include "nuvorel/audio_only.h"
#include "services/heap.h"

using namespace nuvorel;

TOLV_AMRNBEncContext* AMRNBEncHandle = nullptr;
TOLV_MPEG4AACEncContext* MPEG4AACEncHandle = nullptr;
TOLV_MPEG4AACEncParams* MPEG4AACEncParam = nullptr;

void* AMRNBEncHandle_2 = nullptr;
void* AMRNBDecHandle = nullptr;
void* AMRNBDecHandle_mix = nullptr;
void* MPEG4AACDecHandle = nullptr;
void* MPEG4AACDecHandle_mix = nullptr;
void* MPEG4AACDecParam = nullptr;
void* MPEG4AACDecParam_mix = nullptr;

namespace {

constexpr uint32_t kAacBitRatePerChannel = 32000;

static_assert(kEncodedAudioFrameBytes >= 2 * TOLV_AACENC_MAX_CHANNEL_BYTES &&
              kEncodedAudioFrameBytes >= kAmrNbMaxFrameBytes);

}  // namespace

uint32_t init_amr_enc() {
    dinit_amr_enc();
    AMRNBEncHandle = TOLV_AMRNBEncCreate();
    if (AMRNBEncHandle == nullptr) return 0;
    const TOLV_AMRNBEncParams params{.mode = MR122, .dtx = 1, .outputFormat = kAmrNbStorageFormat};
    const uint32_t status = TOLV_AMRNBEncInit(AMRNBEncHandle, &params);
    if (status != kAmrNbEncOk) printf_wy("\nError in TOLV_AMRNBEncInit Error code %d\n", status);
    return status == kAmrNbEncOk;
}

uint32_t encode_amr(const int16_t* pcm, char* out, uint32_t* outSize) {
    wy_memset(out, 0, kAmrNbMaxFrameBytes);
    const uint32_t status = TOLV_AMRNBEncode(AMRNBEncHandle, pcm, kAmrFrameSamples, out, outSize);
    if (status != kAmrNbEncOk) printf_wy("Error in TOLV_AMRNBEncode Error code %d\n", status);
    return status == kAmrNbEncOk;
}

uint32_t dinit_amr_enc() {
    if (AMRNBEncHandle == nullptr) return 1;
    const uint32_t status = TOLV_AMRNBEncDeinit(std::exchange(AMRNBEncHandle, nullptr));
    if (status != kAmrNbEncOk) printf_wy("Error in TOLV_AMRNBEncDeinit Error code %d\n", status);
    return status == kAmrNbEncOk;
}

uint32_t init_aac_enc(uint8_t channels, uint32_t samplingRate) {
    dinit_aac_enc();
    // The encoder would code it as a neighbour, and the file would play it at that rate's pitch.
    if (!isAacSampleRate(samplingRate)) {
        printf_wy("Error in encoder init error code %d", TOLV_AACENC_BAD_SAMPLE_RATE);
        return 0;
    }
    MPEG4AACEncParam = allocateZeroed<TOLV_MPEG4AACEncParams>().release();
    if (MPEG4AACEncParam == nullptr) return 0;
    MPEG4AACEncParam->sampleRate = samplingRate;
    MPEG4AACEncParam->channels = channels;
    MPEG4AACEncParam->bitRate = kAacBitRatePerChannel;
    MPEG4AACEncParam->headerType = TOLV_AACENC_HEADER_RAW;

    MPEG4AACEncHandle = TOLV_MPEG4AACEncCreate();
    const uint32_t status = MPEG4AACEncHandle != nullptr ? TOLV_MPEG4AACEncInit(MPEG4AACEncHandle, MPEG4AACEncParam)
                                                         : TOLV_AACENC_NO_MEMORY;
    if (status != TOLV_AACENC_OK) printf_wy("Error in encoder init error code %d", status);
    return status == TOLV_AACENC_OK;
}

uint32_t encode_aac(const int16_t* pcm, char* out, uint8_t channels, uint32_t* outSize) {
    const uint32_t status = TOLV_MPEG4AACEncode(MPEG4AACEncHandle, pcm, kAacFrameSamples * channels,
                                                reinterpret_cast<uint8_t*>(out), outSize);
    if (status != TOLV_AACENC_OK) printf_wy("Error in TOLV_MPEG4AACEncodeerror code %d", status);
    return status == TOLV_AACENC_OK;
}

uint32_t dinit_aac_enc() {
    wy_free(std::exchange(MPEG4AACEncParam, nullptr));
    if (MPEG4AACEncHandle == nullptr) return 1;
    const uint32_t status = TOLV_MPEG4AACEncDenit(std::exchange(MPEG4AACEncHandle, nullptr));
    if (status != TOLV_AACENC_OK) printf_wy("Error in TOLV_MPEG4AACEncDenit code %d", status);
    return status == TOLV_AACENC_OK;
}

uint32_t VT_Init_Aencoder() {
    if (takeStopToken()) return kStopped;
    const VT_out_file_properties& output = VtOutFileProperties;
    if (output.acodec_type == VT_AUDIO_AMR_NB && init_amr_enc() == 0) {
        printf_wy("Init AMR ENC Fail\n");
        return kCodecNotCreated;
    }
    if (output.acodec_type == VT_AUDIO_AAC &&
        init_aac_enc(static_cast<uint8_t>(output.channel_cnt), output.sampling_frequency) == 0) {
        printf_wy("Init AAC ENC Fail\n");
        return kCodecNotCreated;
    }
    return kSuccess;
}

uint32_t VT_Encode_Audio_Frame(const int16_t* pcm, char* out, uint32_t* outSize) {
    *outSize = 0;
    uint32_t encoded = 1;
    if (VtOutFileProperties.acodec_type == VT_AUDIO_AMR_NB) {
        encoded = encode_amr(pcm, out, outSize);
    } else if (VtOutFileProperties.acodec_type == VT_AUDIO_AAC) {
        encoded = encode_aac(pcm, out, static_cast<uint8_t>(VtOutFileProperties.channel_cnt), outSize);
    }
    return encoded != 0 ? kSuccess : kEncodeFailed;
}

uint32_t VT_Dinit_Aencoder() {
    Audio_Encoder_Init = 0;
    if (dinit_aac_enc() == 0) {
        printf_wy("Dinit AAC Encoder Fail\n");
        return kCodecNotReleased;
    }
    if (dinit_amr_enc() == 0) {
        printf_wy("Dinit AMR Encoder Fail\n");
        return kCodecNotReleased;
    }
    return kSuccess;
}
