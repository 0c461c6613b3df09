/*
 * Wraps the encoder core in a C-style interface that reports status codes. Init checks the
 * caller's parameters into a view, allocates the core's two blocks and has the core configure
 * itself; until that succeeds, Encode refuses the handle. The handle owns both blocks, and
 * GetParam answers from the view and the last frame's size without asking the core.
 */
#include "common/shim_block.h"
#include "encoder/instance.h"
#include "nuvorel/aac_encoder.h"

using namespace nuvorel::aac;

// Belongs to the caller from TOLV_MPEG4AACEncCreate until TOLV_MPEG4AACEncDenit.
struct TOLV_MPEG4AACEncContext {
    ShimPtr<void> persistent;
    ShimPtr<void> scratch;
    // True only once the core has accepted the view; TOLV_MPEG4AACEncode relies on it instead of
    // testing the two blocks.
    bool configured = false;
    AACEncConfigView view{};
    // Set by the last call that reached the core; a refused call leaves it as it was.
    uint32_t lastFrameBytes = 0;
};

namespace {

constexpr char kVersion[] = "Nuvorel MPEG-4 AAC-LC encoder 1.0";
constexpr int16_t kMpegVersion = 4;

bool within(uint32_t value, uint32_t lowest, uint32_t highest) {
    return value >= lowest && value <= highest;
}

/// Stores each value as it passes its check.
TOLV_MPEG4AACEncStatus checkAndStore(const TOLV_MPEG4AACEncParams& params, AACEncConfigView& view) {
    // A coarse range, up to 6 x 96000 = 576000, that ignores the actual sample rate. It also makes
    // the narrowing to int32_t lossless.
    if (!within(params.bitRate, kLowestBitRate, kMaxBitsPerSample * kHighestSampleRate)) {
        return TOLV_AACENC_BAD_BIT_RATE;
    }
    view.bitRate = static_cast<int32_t>(params.bitRate);
    view.mpegVersion = kMpegVersion;
    if (params.headerType > TOLV_AACENC_HEADER_RAW) return TOLV_AACENC_BAD_HEADER_TYPE;
    view.headerType = static_cast<int16_t>(params.headerType);
    if (!within(params.channels, 1, kMaxChannels)) return TOLV_AACENC_BAD_CHANNELS;
    view.channels = static_cast<int16_t>(params.channels);
    if (!within(params.sampleRate, kLowestSampleRate, kHighestSampleRate)) return TOLV_AACENC_BAD_SAMPLE_RATE;
    view.sampleRate = static_cast<int32_t>(params.sampleRate);
    if (params.useTns > 1) return TOLV_AACENC_BAD_TNS_SWITCH;
    view.useTns = static_cast<int16_t>(params.useTns);
    view.bandwidth = kBandwidth;
    return TOLV_AACENC_OK;
}

}  // namespace

TOLV_MPEG4AACEncContext* TOLV_MPEG4AACEncCreate() {
    return makeInShimBlock<TOLV_MPEG4AACEncContext>().release();
}

uint32_t TOLV_MPEG4AACEncInit(TOLV_MPEG4AACEncContext* handle, TOLV_MPEG4AACEncParams* params) {
    if (params == nullptr) return TOLV_AACENC_BAD_HANDLE;
    // Written before the handle is checked, so a caller gets the version string even with a null
    // handle.
    tolv_mmc_os_al_strcpy(params->version, kVersion);
    if (handle == nullptr) return TOLV_AACENC_BAD_HANDLE;

    // Cleared first, so that a failure at any later step makes Encode refuse the handle, even if
    // an earlier Init had succeeded.
    handle->configured = false;
    if (const auto status = checkAndStore(*params, handle->view); status != TOLV_AACENC_OK) return status;

    // The size depends on the channel count, so the view has to be filled by now.
    handle->persistent.reset(tolv_mmc_os_al_calloc(AACEncoderGetMem(handle->view.channels, AACENC_OBJECT_LC), 1));
    if (!handle->persistent) return TOLV_AACENC_NO_MEMORY;
    handle->scratch.reset(tolv_mmc_os_al_calloc(AACENC_SCRATCH_BYTES, 1));
    if (!handle->scratch) return TOLV_AACENC_NO_MEMORY;

    // The core's limit on the bit rate is the only check that it does not share with those above.
    handle->configured =
        AACEncoderInit(handle->persistent.get(), &handle->view, handle->scratch.get()) == AACENC_CONFIGURED;
    return handle->configured ? TOLV_AACENC_OK : TOLV_AACENC_BAD_BIT_RATE;
}

uint32_t TOLV_MPEG4AACEncode(TOLV_MPEG4AACEncContext* handle, const int16_t* pcm, uint32_t sampleCount, uint8_t* out,
                             uint32_t* byteCount) {
    // Required even for a refusal, since the count is set to 0 before the other arguments are
    // checked.
    if (byteCount == nullptr) return TOLV_AACENC_BAD_HANDLE;
    *byteCount = 0;
    if (handle == nullptr || !handle->configured || out == nullptr) return TOLV_AACENC_BAD_HANDLE;
    // A null `pcm` passes only with a count of 0.
    if (pcm == nullptr && sampleCount != 0) return TOLV_AACENC_BAD_HANDLE;

    handle->lastFrameBytes = AACEncode(handle->persistent.get(), pcm, static_cast<int16_t>(sampleCount), out);
    *byteCount = handle->lastFrameBytes;
    return TOLV_AACENC_OK;
}

uint32_t TOLV_MPEG4AACEncSetParam(TOLV_MPEG4AACEncContext* handle, const TOLV_MPEG4AACEncParams* params) {
    if (handle == nullptr || params == nullptr) return TOLV_AACENC_BAD_HANDLE;
    handle->view.sampleRate = static_cast<int32_t>(params->sampleRate);
    handle->view.channels = static_cast<int16_t>(params->channels);
    handle->view.bitRate = static_cast<int32_t>(params->bitRate);
    handle->view.useTns = static_cast<int16_t>(params->useTns);
    return TOLV_AACENC_OK;
}

// Leaves `version` and `headerType` as the caller had them.
uint32_t TOLV_MPEG4AACEncGetParam(const TOLV_MPEG4AACEncContext* handle, TOLV_MPEG4AACEncParams* params) {
    if (handle == nullptr || params == nullptr) return TOLV_AACENC_BAD_HANDLE;
    params->sampleRate = static_cast<uint32_t>(handle->view.sampleRate);
    params->channels = static_cast<uint32_t>(handle->view.channels);
    params->bitRate = static_cast<uint32_t>(handle->view.bitRate);
    params->useTns = static_cast<uint32_t>(handle->view.useTns);
    params->frameBytes = handle->lastFrameBytes;
    return TOLV_AACENC_OK;
}

uint32_t TOLV_MPEG4AACEncDenit(TOLV_MPEG4AACEncContext* handle) {
    if (handle == nullptr) return TOLV_AACENC_BAD_HANDLE;
    ShimDeleter{}(handle);
    return TOLV_AACENC_OK;
}
