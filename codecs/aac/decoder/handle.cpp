/*
 * Manages a decoder handle from creation to release and copies parameters in and out of it.
 * TOLV_MPEG4AACDecCreate hands out a bare handle; TOLV_MPEG4AACDecInit gives it its two memory
 * blocks and calls AACDecoderInit_Core for the defaults. TOLV_MPEG4AACDecSetParam has to follow,
 * since a later Init puts the header kind and the sample rate back to those defaults.
 */
#include "decoder/context.h"

using namespace nuvorel::aac;

namespace {

constexpr uint32_t kDefaultSampleRate = 44100;

}  // namespace

int32_t AACDecoderGetMem() {
    return kHandleBytes;
}

void AACDecoderInit_Core(TOLV_MPEG4AACDecContext* handle) {
    if (handle == nullptr) return;
    handle->stream = {};
    handle->isAdts = false;
    handle->sampleRate = kDefaultSampleRate;
    handle->configurationWord = 1;
}

void AACDecoderInit(TOLV_MPEG4AACDecContext* handle) {
    AACDecoderInit_Core(handle);
}

void AACDecoderSetConfig_Core(TOLV_MPEG4AACDecContext* handle, uint32_t word) {
    if (handle != nullptr) handle->configurationWord = word;
}

TOLV_MPEG4AACDecContext* TOLV_MPEG4AACDecCreate() {
    // release() passes ownership to the caller, who gives it back through TOLV_MPEG4AACDecDenit.
    return makeInShimBlock<TOLV_MPEG4AACDecContext, kHandleBytes>().release();
}

int32_t TOLV_MPEG4AACDecInit(TOLV_MPEG4AACDecContext* handle) {
    if (handle == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    // Dropped first, so that a failed allocation of `work` leaves `block` empty and the one test
    // below covers both allocations.
    handle->block.reset();
    handle->work = makeInShimBlock<DecoderWork, kWorkAreaBytes>();
    if (handle->work) handle->block = makeInShimBlock<RawBlock, kBufferBlockBytes>();
    if (!handle->block) return TOLV_AACDEC_BAD_HANDLE;
    AACDecoderInit_Core(handle);
    return TOLV_AACDEC_OK;
}

int32_t TOLV_MPEG4AACDecSetParam(TOLV_MPEG4AACDecContext* handle, const TOLV_MPEG4AACDecParams* params) {
    if (handle == nullptr || params == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    handle->isAdts = params->headerType == TOLV_AACDEC_HEADER_ADTS;
    // The format keeps only an index for the rate; the rate itself is stored as well, for
    // TOLV_MPEG4AACDecGetParam to return.
    handle->format = {get_sr_index(params->sampleRate), params->objectType, params->channels};
    handle->sampleRate = params->sampleRate;
    handle->outputChannels = params->channels;
    // Only the lowest bit counts here, so 2 means off, while any non-zero muteErrors means on.
    handle->duplicateMono = (params->duplicateMono & 1) != 0;
    handle->muteErrors = params->muteErrors != 0;
    return TOLV_AACDEC_OK;
}

int32_t TOLV_MPEG4AACDecGetParam(const TOLV_MPEG4AACDecContext* handle, TOLV_MPEG4AACDecParams* params) {
    if (handle == nullptr || params == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    params->objectType = handle->format.objectType;
    params->sampleRate = handle->sampleRate;
    params->channels = handle->outputChannels;
    params->status = static_cast<uint32_t>(handle->status);
    params->sampleCount = handle->sampleCount;
    return TOLV_AACDEC_OK;
}

int32_t TOLV_MPEG4AACDecDenit(TOLV_MPEG4AACDecContext* handle) {
    if (handle == nullptr) return TOLV_AACDEC_BAD_HANDLE;
    ShimDeleter{}(handle);
    return TOLV_AACDEC_OK;
}
