/*
 * Implements the handle interface that owns its memory, on top of the lower one. Create makes the
 * bare handle, Init adds the work area and the frame record, and Denit frees all three. The
 * parsing and decoding calls leave their results in that record, from which GetParam later copies
 * them, so Init must have succeeded first.
 */
#include <new>

#include "context.h"
#include "nuvorel/mmc_os_al_wy.h"
#include "services/log.h"

using namespace nuvorel::mp3;

namespace {

constexpr char kVersion[] = "Nuvorel MPEG-1/2/2.5 audio decoder 1.0, Layers I, II and III";

// Constructs a Record in zeroed memory, or returns null. `bytes` may exceed the record's size but
// must not fall below it.
template <class Record>
Record* allocate(uint32_t bytes = sizeof(Record)) {
    void* block = tolv_mmc_os_al_calloc(bytes, 1);
    return block != nullptr ? new (block) Record{} : nullptr;
}

void copyFrameInfo(const TOLV_MP3FrameInfo& info, TOLV_MP3DecParams& params) {
    params.sampleRate = info.sampleRate;
    params.channels = info.channels;
    params.status = info.status;
    params.samples = info.samples;
}

}  // namespace

TOLV_MP3DecContext* TOLV_MP3DecCreate() {
    LOG_ERROR("TOBREL in tolv create... \n");
    return allocate<TOLV_MP3DecContext>();
}

// May be called again: blocks that exist are reused, and after a failure the one that was obtained
// stays with the handle for the next Init or for Denit.
int32_t TOLV_MP3DecInit(TOLV_MP3DecContext* handle) {
    LOG_ERROR("TOBREL in TOLV_MP3DecInit... \n");
    if (handle->work == nullptr) handle->work = allocate<WorkArea>(TOLV_MP3DEC_WORK_AREA_BYTES);
    if (handle->frameInfo == nullptr) handle->frameInfo = allocate<TOLV_MP3FrameInfo>();
    if (handle->work == nullptr || handle->frameInfo == nullptr) return TOLV_MP3DEC_NO_MEMORY;

    // initialise clears the pointer in the handle, so it is kept here and put back; otherwise the
    // record would leak.
    TOLV_MP3FrameInfo* info = handle->frameInfo;
    initialise(*handle, handle->work);
    *info = {};
    handle->frameInfo = info;
    return TOLV_MP3DEC_OK;
}

int32_t TOLV_MP3DecParseHeader(TOLV_MP3DecContext* handle, const uint8_t* buffer, int32_t* consumed,
                               TOLV_MP3DecParams* params, int32_t length) {
    const int32_t status = tolv_mmc_mp3_MP3HeaderDecode(handle, buffer, handle->frameInfo, length);
    copyFrameInfo(*handle->frameInfo, *params);
    // The header counts in kbit/s: 128 becomes 128000.
    params->bitRate = 1000 * handle->header.kbps;
    *consumed = handle->frameInfo->consumed;
    return status;
}

int32_t TOLV_MP3Decode(TOLV_MP3DecContext* handle, const uint8_t* input, int32_t length, void* output,
                       int32_t* consumed) {
    const int32_t status = decodeFrame(*handle, bytesOf(input, length), output, *handle->frameInfo);
    *consumed = handle->frameInfo->consumed;
    return status;
}

int32_t TOLV_MP3DecGetParam(const TOLV_MP3DecContext* handle, TOLV_MP3DecParams* params, int32_t /*flag*/) {
    tolv_mmc_os_al_strcpy(params->version, kVersion);
    copyFrameInfo(*handle->frameInfo, *params);
    // A header that was read is a success here, though `params->status` still shows 1.
    return params->status == TOLV_MP3DEC_HEADER_READ ? TOLV_MP3DEC_OK : params->status;
}

int32_t TOLV_MP3DecSetParam(TOLV_MP3DecContext* handle, const TOLV_MP3DecParams* params) {
    tolv_mmc_mp3_MP3DecoderSetConfig(handle, params->outputBits);
    return TOLV_MP3DEC_OK;
}

int32_t TOLV_MP3DecDenit(TOLV_MP3DecContext* handle) {
    if (handle == nullptr) return TOLV_MP3DEC_OK;
    tolv_mmc_os_al_free(handle->work);
    tolv_mmc_os_al_free(handle->frameInfo);
    // Goes last, because the other two pointers are read from the handle.
    tolv_mmc_os_al_free(handle);
    return TOLV_MP3DEC_OK;
}
